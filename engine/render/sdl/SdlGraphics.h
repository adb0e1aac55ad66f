#pragma once
// Start and end of the SDL parts the rendering layer uses (video only when a window is
// wanted, images, fonts), and the hooks it installs in the scene nodes: the image-size
// resolver of sprites and the text-measuring hook of labels, so sprites get their image's
// size and layouts fit texts with their real widths, with or without a window.
#include <string>

namespace engine {

class FontLibrary;

class SdlGraphics {
public:
    // Starts SDL (with its video part when `video`), SDL2_image and SDL2_ttf and installs the
    // hooks. False (logged) when a part does not start; calling it again is harmless.
    static bool init(bool video);
    // Removes the hooks, frees the fonts and stops what init started.
    static void shutdown();
    static bool isInitialised();

    // The fonts every renderer and the label hook share (created by init).
    static FontLibrary& fonts();

    // The hooks alone (init installs them); for tests that want them on a running SDL.
    static void installSceneHooks();
    static void removeSceneHooks();
};

}  // namespace engine
