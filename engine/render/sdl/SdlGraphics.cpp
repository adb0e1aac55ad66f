/*
 * Starts SDL, SDL_image and SDL_ttf for the rendering layer and stops them again, with everything
 * kept in one process-wide State. init() brings the parts up, creates the shared fonts and
 * installs the scene hooks; shutdown() undoes this in an order that keeps the hooks away from
 * freed fonts. Through the hooks, sprites ask imageSize() for their size and labels ask the fonts
 * for theirs, so neither needs a renderer.
 */
#include "engine/render/sdl/SdlGraphics.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/sdl/FontLibrary.h"
#include "engine/render/sdl/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// sizesMutex guards the two size maps and nothing else here; the flags and the fonts are read and
// written without a lock.
struct State {
    bool initialised = false;
    bool video = false;
    std::unique_ptr<FontLibrary> fonts;
    std::mutex sizesMutex;
    std::unordered_map<std::string, std::pair<int, int>> imageSizes;  // by full path
    // By the name asked for, once found: sprites of the same picture are made every frame (pigs,
    // coins, particles), and the search paths need not be walked again for each one.
    std::unordered_map<std::string, std::pair<int, int>> sizesByName;
};

State& state() {
    static State s;
    return s;
}

// Looks first by name, then by full path, and reads the file only when both miss. On failure
// `size` is left as it was and nothing is remembered, so the next call searches again.
bool imageSize(const std::string& file, Size& size) {
    State& s = state();
    {
        // Held only for the lookup: the path search and the file read run unlocked, so two threads
        // may read the same picture and then store the same size twice.
        std::lock_guard<std::mutex> lock(s.sizesMutex);
        auto it = s.sizesByName.find(file);
        if (it != s.sizesByName.end()) {
            size = Size(static_cast<float>(it->second.first), static_cast<float>(it->second.second));
            return true;
        }
    }
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(s.sizesMutex);
        auto it = s.imageSizes.find(path);
        if (it != s.imageSizes.end()) {
            size = Size(static_cast<float>(it->second.first), static_cast<float>(it->second.second));
            // Two names can lead to one path; the second name gets its own entry here without
            // reading the file.
            s.sizesByName[file] = it->second;
            return true;
        }
    }
    int w = 0, h = 0;
    if (!readImageSize(path, w, h)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(s.sizesMutex);
    s.imageSizes[path] = {w, h};
    s.sizesByName[file] = {w, h};
    size = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

}  // namespace

bool SdlGraphics::init(bool video) {
    State& s = state();
    // init(false) followed by init(true) gets past this test: the video part is added, and the
    // block for images and fonts below is passed over.
    if (s.initialised && (s.video || !video)) {
        return true;
    }
    Uint32 flags = video ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : 0;
    if (SDL_WasInit(flags) != flags && SDL_InitSubSystem(flags) != 0) {
        log("SdlGraphics: SDL does not start: %s", SDL_GetError());
        return false;
    }
    s.video = s.video || video;
    if (!s.initialised) {
        // IMG_Init returns a mask of formats, not an error code, so the PNG bit itself is tested.
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
            log("SdlGraphics: PNG support does not start: %s", IMG_GetError());
            return false;
        }
        if (!TTF_WasInit() && TTF_Init() != 0) {
            log("SdlGraphics: the font engine does not start: %s", TTF_GetError());
            IMG_Quit();
            return false;
        }
        s.fonts = std::make_unique<FontLibrary>();
        s.initialised = true;
        installSceneHooks();
    }
    return true;
}

void SdlGraphics::shutdown() {
    State& s = state();
    if (!s.initialised) {
        return;
    }
    // The hooks go first: the label hook calls fonts(), which would create a new library after the
    // reset. The fonts go before TTF_Quit, as SDL_ttf must still run when a font is closed.
    removeSceneHooks();
    s.fonts.reset();
    {
        std::lock_guard<std::mutex> lock(s.sizesMutex);
        s.imageSizes.clear();
    }
    TTF_Quit();
    IMG_Quit();
    if (s.video) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    s.initialised = false;
    s.video = false;
}

bool SdlGraphics::isInitialised() { return state().initialised; }

FontLibrary& SdlGraphics::fonts() {
    State& s = state();
    if (!s.fonts) {
        // Used before init: fonts need only the font engine, which the library starts.
        s.fonts = std::make_unique<FontLibrary>();
    }
    return *s.fonts;
}

void SdlGraphics::installSceneHooks() {
    Sprite::setImageSizeResolver(imageSize);
    Label::setMeasureHook([](const std::string& text, const std::string& fontFile, float fontSize, float maxWidth) {
        return fonts().measure(text, fontFile, fontSize, maxWidth);
    });
}

void SdlGraphics::removeSceneHooks() {
    Sprite::setImageSizeResolver(nullptr);
    Label::setMeasureHook(nullptr);
}

}  // namespace engine
