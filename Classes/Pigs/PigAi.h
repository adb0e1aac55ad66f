#pragma once
// The behaviour states of a pig: the pig actor moves between them, the game manager sends
// pigs to the feed, to the truck or to the enemy by setting them, and the state dump reports
// them. Their numbers are those of the saved farm and the dumps.

enum PigAi {
    kPigEnterArea = 0,
    kPigWander = 1,
    kPigRest = 2,
    kPigGoToFeed = 3,
    kPigEat = 4,
    kPigHop = 5,
    kPigEaten = 8,
    kPigGoToShip = 9,
    kPigShipped = 10,
};
