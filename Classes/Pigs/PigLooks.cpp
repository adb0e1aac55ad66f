/*
 * Checks the kind before indexing the cache, then fills an empty slot through a reference so later
 * calls share that look.
 */
#include "Classes/Pigs/PigLooks.h"

#include "Classes/Pigs/PigLook.h"

std::shared_ptr<const PigLook> PigLooks::forKind(int kind) {
    if (kind < 0 || kind >= kPigKindCount) return nullptr;
    std::shared_ptr<const PigLook>& look = looks_[kind];
    if (!look) look = std::make_shared<const PigLook>(kind);
    return look;
}
