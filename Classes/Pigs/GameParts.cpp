/*
 * Builds the one registry, empty, when get() is first called.
 */
#include "Classes/Pigs/GameParts.h"

GameParts& GameParts::get() {
    static GameParts parts;
    return parts;
}
