#pragma once
// Integers the farm reads from the store that must lie in a range (counts, ranks, levels,
// the tutorial phase). A damaged or edited file can hold any 32-bit value; one outside the
// range is logged, clamped into it, and the clamped value written back, so every reader
// after it sees a value the tables and loops were made for.
#include <string>

// The integer stored under `key` (default `fallback`), clamped into [low, high].
int loadStoredInt(const std::string& key, int fallback, int low, int high);
