#pragma once
// The pictures of the farm's day and night looks: which farm widget shows which picture.
// timeChange applies them; the list is kept apart so it can be read without the widgets.
#include <string>
#include <vector>

struct TimeLookPicture {
    // The farm widget's name.
    std::string node;
    // A button takes both pictures (normal and pressed); an image only the normal one.
    bool button = false;
    std::string normal;
    std::string pressed;
};

// The eight pictures of the look at night (`isNight`) or by day, for the pig house at
// `pigHouseRank`. Every name pattern passes through the language table before it is filled.
std::vector<TimeLookPicture> timeLookPictures(bool isNight, int pigHouseRank);
