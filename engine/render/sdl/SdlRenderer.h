#pragma once
// The SDL2 backend of the engine's renderer: turns the frame's draw commands into pixels,
// either through an SDL renderer (a window's: accelerated where the machine has it) or, for
// pictures in memory, with the engine's own parallel software rasterizer on an ARGB8888
// surface (SDL's software renderer is several times too slow for a full farm).
//
// The visible design area is scaled to the renderer's output with one scale and centred
// (y flipped: design space grows upwards). Sprites are drawn as one rotated, scaled and
// flipped copy of their texture area about its centre, tinted through the texture's colour
// and alpha modulation; labels are rendered once into a texture per text and style and
// kept while they are used; particles are one tinted quad each, solid rectangles one
// untextured quad; clip commands intersect
// the clip rectangle (as an axis-aligned box of the clipped node).
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SoftwareRasterizer.h"
#include "engine/render/sdl/TextureCache.h"

namespace engine {

class FontLibrary;

class SdlRenderer : public Renderer {
public:
    struct Stats {
        size_t sprites = 0;
        size_t labels = 0;
        size_t rects = 0;
        size_t particles = 0;
        size_t clips = 0;
        size_t skipped = 0;  // commands with nothing to draw (missing texture, clipped away)
    };

    // Draws on `renderer` (not owned) with the shared font library.
    SdlRenderer(SDL_Renderer* renderer, FontLibrary& fonts);
    // Draws into `target` (ARGB8888, not owned) with the software rasterizer and this many
    // helper threads besides the drawing one.
    SdlRenderer(SDL_Surface* target, FontLibrary& fonts,
                unsigned int helperThreads = SoftwareRasterizer::defaultHelperThreads());
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(const FrameInfo& info) override;
    void submit(const DrawCommand& command) override;
    void endFrame() override;

    void setClearColor(const Color4B& color) { clearColor_ = color; }
    // Windows show the frame at its end; offscreen targets keep it in their surface.
    void setPresentOnEndFrame(bool present) { present_ = present; }
    // How a software-drawn frame is shown (a window surface update); SDL renderers present.
    void setPresentHook(std::function<void()> hook) { presentHook_ = std::move(hook); }
    // Software drawing: the surface to draw into from the next frame (a resized window's).
    void setTarget(SDL_Surface* target) {
        if (rasterizer_) target_ = target;
    }
    bool isSoftware() const { return rasterizer_ != nullptr; }
    // The rasterizer's worker threads besides the drawing one (0 for SDL drawing).
    unsigned int getRasterizerHelpers() const { return rasterizer_ ? rasterizer_->getHelperCount() : 0; }
    // The software rasterizer; null for SDL drawing.
    SoftwareRasterizer* getRasterizer() { return rasterizer_.get(); }
    // Writes the next frame to a PNG file when it ends (before it is shown).
    void requestScreenshot(const std::string& path) { screenshotPath_ = path; }
    // Writes what the renderer holds now to a PNG file; false (logged) when it cannot.
    bool saveScreenshot(const std::string& path);
    // What the last screenshot request produced: true once written, false on failure.
    bool lastScreenshotOk() const { return lastScreenshotOk_; }

    const Stats& getLastFrameStats() const { return lastStats_; }
    TextureCache& getTextures() { return textures_; }
    size_t getCachedTextCount() const { return texts_.size(); }
    // Null for software drawing.
    SDL_Renderer* getSdlRenderer() const { return renderer_; }
    // Pixels per design unit in the current frame.
    float getScale() const { return scale_; }

private:
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        SDL_Surface* surface = nullptr;
        std::unique_ptr<TexelRuns> runs;  // of the surface
        int width = 0;
        int height = 0;
        unsigned int lastUsed = 0;
    };
    // A picture to copy from: a texture (SDL renderer), a surface (software) or neither (a
    // solid quad of the modulation colour).
    struct Picture {
        SDL_Texture* texture = nullptr;
        SDL_Surface* surface = nullptr;
        const TexelRuns* runs = nullptr;  // of the surface
        bool solid() const { return !texture && !surface; }
    };
    struct Look {
        Color3B color;
        uint8_t opacity = 255;
        bool additive = false;
    };

    void drawSprite(const DrawCommand& c);
    void drawLabel(const DrawCommand& c);
    void drawParticles(const DrawCommand& c, const ParticleBatch& batch);
    void beginClip(const DrawCommand& c);
    void endClip();
    void applyClip();
    // One copy of `src` of the texture shown as the node-space rectangle of size (w, h)
    // centred at `centre`; `rotatedSource` when the area is stored turned clockwise.
    void drawQuad(const Picture& picture, const SDL_Rect& src, const Vec2& centre, float w, float h,
                  const AffineTransform& t, bool rotatedSource, bool flipX, bool flipY, const Look& look);
    void drawQuadSoftware(const Picture& picture, const SDL_Rect& src, const Vec2& centre, float w, float h,
                          const AffineTransform& t, bool rotatedSource, bool flipX, bool flipY, const Look& look);
    SDL_FPoint toPixels(const Vec2& world) const;
    const TextEntry* textTexture(const DrawCommand& c, int pixelSize, int outlinePixels, int wrapPixels);
    TextEntry& findText(const DrawCommand& c, int pixelSize, int outlinePixels, int wrapPixels);
    void sweepTexts();

    SDL_Renderer* renderer_ = nullptr;  // SDL drawing, or
    SDL_Surface* target_ = nullptr;     // software drawing into this surface
    std::unique_ptr<SoftwareRasterizer> rasterizer_;
    FontLibrary& fonts_;
    TextureCache textures_;
    std::unordered_map<std::string, TextEntry> texts_;
    // The picture each label showed when it was drawn last, by the label (the command's
    // source): a label that shows what it showed then takes its picture from here instead
    // of looking its whole text and style up. Holds only entries the sweep keeps (it drops
    // the slots of labels the frame did not draw when it lets entries go).
    struct TextSlot {
        std::string text;
        std::string fontFile;
        int pixelSize = 0;
        int outlinePixels = 0;
        int wrapPixels = 0;
        TextHAlignment hAlign = TextHAlignment::LEFT;
        Color4B textColor;
        Color4B outlineColor;
        TextEntry* entry = nullptr;
        unsigned int lastUsed = 0;
        const void* source = nullptr;
    };
    std::unordered_map<const void*, TextSlot> textSlots_;
    // The slots of the last frame's labels and of this frame's so far, in drawing order: the
    // n-th label of a frame is mostly the last frame's n-th, found here without hashing.
    std::vector<TextSlot*> lastSlotOrder_;
    std::vector<TextSlot*> slotOrder_;

    Color4B clearColor_ = Color4B(0, 0, 0, 255);
    bool present_ = false;
    std::function<void()> presentHook_;
    std::string screenshotPath_;
    bool lastScreenshotOk_ = false;

    // Frame geometry
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    float scale_ = 1.0f;
    float offsetX_ = 0.0f;
    float offsetY_ = 0.0f;
    unsigned int frame_ = 0;

    std::vector<SDL_Rect> clips_;  // the first is the design area
    Stats stats_;
    Stats lastStats_;
    bool reportedUnbalancedClip_ = false;
};

}  // namespace engine
