#pragma once
// Posting to a social network through the host: a text, a link and a picture. The host
// reports a completed share through onShareCallback, which pays the share's reward
// (movieResult) on the main thread.
#include <string>

// The reward of a share the host reports as completed.
// 0 pays the manager's pending bonus, 1 starts the share boost, 2 (and any other) nothing.
enum BonusType { BONUS_COIN = 0, BONUS_BOOST = 1, BONUS_NONE = 2 };

class ShareUtils {
public:
    enum ShareType { TWITTER = 0, FACEBOOK = 1 };

    // Hands the share to the host and returns at once. `image` is a file name; the host gets
    // its full path through the search paths (empty when no search path holds it).
    static void share(int type, const std::string& text, const std::string& link, const std::string& image, int bonus);
};

// Pays the reward of a completed share: `bonus` is the BonusType sent with it.
void movieResult(int bonus);
