#pragma once
// The farm's state as one JSON object, written at the program's exit (--state-json).
// Members: "scene" ("splash" or "main"); once the main scene exists also "coin", "stock",
// "mps" (decimal strings), "pigs", "enemies", "tutorial", "frame_all", "paused", "boost",
// "pig_history" (50 booleans), "esa_num", "esa_rank" (11 integers each), "pig_house",
// "dog_house", "dogs", "around", "popups" (class names, bottom to top).
#include <string>

namespace desktop {

std::string stateJson();
// False (logged) when the file cannot be written.
bool writeStateJson(const std::string& path);

}  // namespace desktop
