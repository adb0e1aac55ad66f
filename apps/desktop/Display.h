#pragma once
// The program's pixels: the window's size, image sizes and text metrics for every mode, and
// screenshots. The window frontend itself is made by makeWindowFrontend (Frontend.h).
#include <string>

#include "engine/render/sdl/WindowDrawing.h"

namespace desktop {

struct DisplaySettings {
    // The window in pixels; 0 x 0: 900 high with the shape of the frame.
    int windowWidth = 0;
    int windowHeight = 0;
    // Who draws the window's picture (--renderer).
    engine::WindowDrawing drawing = engine::WindowDrawing::Automatic;
};

// Used by the next makeWindowFrontend.
void setDisplaySettings(const DisplaySettings& settings);
const DisplaySettings& getDisplaySettings();
// Reads the argument of --window ("WxH", such as "640x1136").
bool parseWindowOption(const std::string& text, DisplaySettings& settings);
// Reads the argument of --renderer ("auto", "software" or "accelerated").
bool parseRendererOption(const std::string& text, DisplaySettings& settings);

// Starts images and fonts without a display and installs the scene hooks (sprites get their
// image's size, labels their text's real size), so every mode lays out the same way. Call
// before the game builds its first scene; false (logged) when SDL does not start.
bool startGraphics();

// Draws what the running scene shows now into a PNG of the director's frame size, offscreen
// (works headless). False (logged) when there is no scene or the file cannot be written.
bool saveScreenshot(const std::string& file);

}  // namespace desktop
