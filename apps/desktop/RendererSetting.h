#pragma once
// The member "renderer" of the settings file: who draws the window, with the values of the
// option --renderer ("auto", "software" or "accelerated"). The option, when given, wins.
#include <string>

#include "engine/render/sdl/WindowDrawing.h"

namespace desktop {

// Reads the member from the text of a settings file (`source` names it in the log). A file
// without the member leaves `drawing` as it is; so does a member that is not one of the three
// words, with one logged error. False only for that error.
bool parseRendererSetting(const std::string& text, const std::string& source, engine::WindowDrawing& drawing);
// The same from the settings file at `path` (a file that cannot be read changes nothing; the
// program refuses such a file before it gets here).
bool loadRendererSetting(const std::string& path, engine::WindowDrawing& drawing);

}  // namespace desktop
