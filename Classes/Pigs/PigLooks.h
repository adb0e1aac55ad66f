#pragma once
// The pig looks of one farm, one per kind, built the first time a pig of that kind is made.
// The game manager holds it, so a new farm (after a reset) names and loads its pictures
// afresh; a pig holds its look for as long as it lives, whatever becomes of the farm.
#include <memory>

#include "Classes/Pigs/MasterTables.h"

class PigLook;

class PigLooks {
public:
    // The look of `kind` (0 to 49), or null for a kind without a record.
    std::shared_ptr<const PigLook> forKind(int kind);

private:
    std::shared_ptr<const PigLook> looks_[kPigKindCount];
};
