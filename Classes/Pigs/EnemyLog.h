#pragma once
// The four-slot ring of the enemies' last visits (what happened, the enemy's kind, when),
// kept in the player's store so it survives restarts. The game manager holds one and
// answers for it.
#include <cstdint>
#include <string>

class EnemyLog {
public:
    // Writes a visit into `slot` (0 to 3; a damaged slot from the store writes slot 0) and
    // moves the ring's start past it. `time` 0 means now.
    void add(const std::string& outcome, int slot, int kind, int64_t time);
    // What slot `slot` holds; empty, 0 and 0 for a slot out of range or never written.
    std::string outcome(int slot) const;
    int kind(int slot) const;
    int time(int slot) const;
};
