#pragma once
// The reward of a share the host reports as completed.
// 0 pays the manager's pending bonus, 1 starts the share boost, 2 (and any other) nothing.
enum BonusType { BONUS_COIN = 0, BONUS_BOOST = 1, BONUS_NONE = 2 };

void movieResult(int bonus);
