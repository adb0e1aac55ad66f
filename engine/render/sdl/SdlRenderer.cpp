/*
 * Draws a frame's commands in one of two ways: straight through an SDL_Renderer, or onto a surface
 * by queueing quads in a SoftwareRasterizer that paints them at the flush. beginFrame() fits the
 * design area into the output and starts the clip stack, submit() turns sprites, labels,
 * rectangles and particles into drawQuad() calls, and endFrame() flushes, saves a requested
 * screenshot, presents and tidies the text cache. Geometry passes from node units through world
 * units (y up) to pixels (y down). Rendered texts are kept between frames, shared by content, with
 * a slot per label as a shortcut to them.
 */
#include "engine/render/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/sdl/FontLibrary.h"

namespace engine {

namespace {

constexpr float kRadToDeg = 57.29577951308232f;
// Text textures unused for this many frames are let go (checked every kSweepInterval).
constexpr unsigned int kTextKeepFrames = 120;
constexpr unsigned int kSweepInterval = 60;
// Past this count a sweep runs at the end of the frame, without waiting for the interval, and
// drops texts that frame did not use.
constexpr size_t kMaxTexts = 2048;

// Gives an all-zero rectangle when the two do not meet; SDL may leave a negative size in its
// result then, and callers here test the size for emptiness.
SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &out)) {
        out = SDL_Rect{0, 0, 0, 0};
    }
    return out;
}

}  // namespace

// The SDL_Renderer is borrowed, and must still exist when this object is destroyed, because the
// destructor destroys textures made from it.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontLibrary& fonts)
    : renderer_(renderer), fonts_(fonts), textures_(renderer) {}

// Software mode: there is no SDL_Renderer, so text pictures are kept as surfaces and quads go to
// rasterizer_. The target surface stays the caller's and is not freed here.
SdlRenderer::SdlRenderer(SDL_Surface* target, FontLibrary& fonts, unsigned int helperThreads)
    : target_(target),
      rasterizer_(std::make_unique<SoftwareRasterizer>(helperThreads)),
      fonts_(fonts),
      textures_(nullptr) {}

// The entries hold raw SDL pointers that the map would not release by itself.
SdlRenderer::~SdlRenderer() {
    for (auto& entry : texts_) {
        if (entry.second.texture) {
            SDL_DestroyTexture(entry.second.texture);
        }
        if (entry.second.surface) {
            SDL_FreeSurface(entry.second.surface);
        }
    }
}

// ---------------------------------------------------------------- frame

void SdlRenderer::beginFrame(const FrameInfo& info) {
    stats_ = Stats{};
    ++frame_;
    // Last frame's label order becomes the guess for this frame's in textTexture(). The pointers
    // in it still hold, since sweepTexts() erases only slots that the frame did not use.
    lastSlotOrder_.swap(slotOrder_);
    slotOrder_.clear();
    if (target_) {
        outputWidth_ = target_->w;
        outputHeight_ = target_->h;
    } else if (SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_) != 0) {
        // When SDL cannot tell the output size, the director's frame size stands in for it.
        outputWidth_ = static_cast<int>(info.frameSize.width);
        outputHeight_ = static_cast<int>(info.frameSize.height);
    }
    float designW = info.designSize.width > 0.0f ? info.designSize.width : static_cast<float>(outputWidth_);
    float designH = info.designSize.height > 0.0f ? info.designSize.height : static_cast<float>(outputHeight_);
    // Avoids a division by zero for an output without area. The scale then comes out as 0 and the
    // base clip is empty, so submit() skips the drawing commands and drawLabel() does not get to
    // divide by scale_.
    if (designW <= 0.0f || designH <= 0.0f) {
        designW = designH = 1.0f;
    }
    // The smaller ratio lets the whole design area fit, and the offsets centre it. A 960x640
    // design on a 1920x1200 output gives min(2, 1.875) = 1.875, a picture 1800 pixels wide and
    // bars of 60 pixels at the left and right.
    scale_ = std::min(outputWidth_ / designW, outputHeight_ / designH);
    offsetX_ = (outputWidth_ - designW * scale_) * 0.5f;
    offsetY_ = (outputHeight_ - designH * scale_) * 0.5f;

    if (target_) {
        // The rasterizer fills the picture when it draws the frame (only where it changed,
        // for a window that keeps its picture).
        rasterizer_->clearOnFlush(
                SDL_MapRGBA(target_->format, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a));
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
        SDL_RenderClear(renderer_);
    }

    // Nothing shows outside the design area (the bars of a frame of another shape).
    clips_.clear();
    // This base entry stays on the stack for the whole frame: endClip() refuses to pop it, so
    // clips_.back() is valid for each command.
    clips_.push_back(SDL_Rect{static_cast<int>(std::lround(offsetX_)), static_cast<int>(std::lround(offsetY_)),
                              static_cast<int>(std::lround(designW * scale_)),
                              static_cast<int>(std::lround(designH * scale_))});
    applyClip();
}

void SdlRenderer::endFrame() {
    // Regions left open do no harm to the next frame, as beginFrame() rebuilds the stack. The flag
    // is shared with endClip(), so only the first unbalanced clip of either sort is logged.
    if (clips_.size() > 1 && !reportedUnbalancedClip_) {
        log("Renderer: %zu clip regions were never closed in frame %u", clips_.size() - 1, frame_);
        reportedUnbalancedClip_ = true;
    }
    lastStats_ = stats_;
    // The queued quads are painted here, before the screenshot and the presenting, which both need
    // the finished picture.
    if (rasterizer_) {
        rasterizer_->flush(target_);
    }
    // Must come before SDL_RenderPresent, after which the contents of the back buffer are
    // undefined. The path is cleared so that one request gives one picture.
    if (!screenshotPath_.empty()) {
        lastScreenshotOk_ = saveScreenshot(screenshotPath_);
        screenshotPath_.clear();
    }
    if (present_ && renderer_) {
        SDL_RenderPresent(renderer_);
    } else if (present_ && presentHook_) {
        presentHook_();
    }
    // Must follow the flush: queued software quads point at the surfaces of cached texts, which
    // the sweep may free.
    if (frame_ % kSweepInterval == 0 || texts_.size() > kMaxTexts) {
        sweepTexts();
    }
}

// Writes the picture as a PNG and returns false, with a log line, when it cannot be read or
// written. In software mode the target surface is saved directly; otherwise the pixels are read
// back into a temporary surface.
bool SdlRenderer::saveScreenshot(const std::string& path) {
    if (target_) {
        if (rasterizer_) {
            // Quads wait in the rasterizer until a flush, so without this one the picture would
            // lack those queued since the last.
            rasterizer_->flush(target_);
        }
        if (IMG_SavePNG(target_, path.c_str()) != 0) {
            log("Renderer: cannot write the screenshot \"%s\": %s", path.c_str(), IMG_GetError());
            return false;
        }
        return true;
    }
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        log("Renderer: no picture to save to \"%s\": %s", path.c_str(), SDL_GetError());
        return false;
    }
    // The surface and the read below name the same pixel format, so rows are copied straight into
    // it with its own pitch.
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        log("Renderer: cannot make a %dx%d picture: %s", w, h, SDL_GetError());
        return false;
    }
    SDL_RenderFlush(renderer_);
    // Read the whole output: the clip rectangle would otherwise limit the read.
    SDL_RenderSetClipRect(renderer_, nullptr);
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
    if (!ok) {
        log("Renderer: cannot read the picture back: %s", SDL_GetError());
    } else if (IMG_SavePNG(shot, path.c_str()) != 0) {
        log("Renderer: cannot write the screenshot \"%s\": %s", path.c_str(), IMG_GetError());
        ok = false;
    }
    SDL_FreeSurface(shot);
    // Puts back the region that was in force before the read, so that drawing can go on in the
    // same frame. This needs an entry in clips_, which beginFrame() provides.
    applyClip();
    return ok;
}

// ---------------------------------------------------------------- commands

void SdlRenderer::submit(const DrawCommand& c) {
    // Clip commands are handled before the skip test below: they must be counted even inside an
    // empty region, or a later ClipEnd would close the wrong one.
    switch (c.kind) {
        case DrawCommand::Kind::ClipBegin:
            beginClip(c);
            return;
        case DrawCommand::Kind::ClipEnd:
            endClip();
            return;
        default:
            break;
    }
    // Fully transparent nodes and everything inside an empty clip draw nothing.
    if (c.opacity == 0 || clips_.back().w <= 0 || clips_.back().h <= 0) {
        ++stats_.skipped;
        return;
    }
    switch (c.kind) {
        case DrawCommand::Kind::Sprite:
            drawSprite(c);
            break;
        case DrawCommand::Kind::Label:
            drawLabel(c);
            break;
        case DrawCommand::Kind::SolidRect:
            if (c.contentSize.width > 0.0f && c.contentSize.height > 0.0f) {
                // A default Picture has no texture and stands for a plain fill; the 1x1 source
                // only gives the mapping a size to work with. A rectangle without area is left out
                // and not counted.
                drawQuad(Picture{}, SDL_Rect{0, 0, 1, 1}, Vec2(c.contentSize.width * 0.5f, c.contentSize.height * 0.5f),
                         c.contentSize.width, c.contentSize.height, c.transform, false, false, false,
                         Look{c.color, c.opacity, false});
                ++stats_.rects;
            }
            break;
        case DrawCommand::Kind::Particles:
            if (c.particles) {
                drawParticles(c, *c.particles);
            } else {
                ++stats_.skipped;
            }
            break;
        default:
            break;
    }
}

// World y grows upwards and pixel y downwards, hence the subtraction from the output height. With
// scale 2, no offsets and a height of 640, world (10, 20) becomes pixel (20, 600).
SDL_FPoint SdlRenderer::toPixels(const Vec2& world) const {
    return SDL_FPoint{offsetX_ + world.x * scale_, static_cast<float>(outputHeight_) - offsetY_ - world.y * scale_};
}

namespace {

// x' = a*x + c*y + tx, y' = b*x + d*y + ty in double precision, for composing the mapping
// of texels to pixels exactly.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Affine operator*(const Affine& o) const {  // o first, then this
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    void apply(double x, double y, double& ox, double& oy) const {
        ox = a * x + c * y + tx;
        oy = b * x + d * y + ty;
    }
    // Returns false and leaves `out` alone when the mapping squashes the plane to a line or a
    // point. `out` must be another object, since the members are still read while it is filled,
    // and its translation is worked out from its new linear part.
    bool invert(Affine& out) const {
        double det = a * d - b * c;
        if (std::fabs(det) < 1e-12) return false;
        out.a = d / det;
        out.b = -b / det;
        out.c = -c / det;
        out.d = a / det;
        out.tx = -(out.a * tx + out.c * ty);
        out.ty = -(out.b * tx + out.d * ty);
        return true;
    }
};

}  // namespace

void SdlRenderer::drawQuadSoftware(const Picture& picture, const SDL_Rect& src, const Vec2& centre, float w, float h,
                                   const AffineTransform& t, bool rotatedSource, bool flipX, bool flipY,
                                   const Look& look) {
    // Texel (of the stored area) -> upright display texel, y down.
    const double displayW = rotatedSource ? src.h : src.w;
    // A rotated source is stored lying on its side, so its stored width is the upright height.
    const double displayH = rotatedSource ? src.w : src.h;
    if (displayW <= 0 || displayH <= 0) return;
    // The stored right edge becomes the upright top. For a source at (10, 20) of 30x50 texels, the
    // upright size is 50x30; the stored corner (40, 20) goes to (0, 0), and (10, 20) goes to (0,
    // 30), the lower left.
    Affine toDisplay = rotatedSource ? Affine{0, -1, 1, 0, -static_cast<double>(src.y), src.x + displayH}
                                     : Affine{1, 0, 0, 1, -static_cast<double>(src.x), -static_cast<double>(src.y)};
    // Mirrors within the upright picture: with a width of 50, x becomes 50 - x, so the picture
    // keeps its place.
    Affine flips{flipX ? -1.0 : 1.0, 0, 0, flipY ? -1.0 : 1.0, flipX ? displayW : 0.0, flipY ? displayH : 0.0};
    // Scales texels to node units about `centre` and turns y upwards: display row 0 lands on the
    // top edge, centre.y + h / 2.
    Affine toNode{w / displayW, 0, 0, -h / displayH, centre.x - w * 0.5, centre.y + h * 0.5};
    Affine toWorld{t.a, t.b, t.c, t.d, t.tx, t.ty};
    Affine toPixel{scale_, 0, 0, -scale_, offsetX_, outputHeight_ - offsetY_};
    // The product applies from right to left: texel, upright texel, flipped texel, node, world,
    // pixel. Changing the order changes the picture, as flips and turns do not commute.
    Affine forward = toPixel * toWorld * toNode * flips * toDisplay;

    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    const double xs[2] = {static_cast<double>(src.x), static_cast<double>(src.x + src.w)};
    const double ys[2] = {static_cast<double>(src.y), static_cast<double>(src.y + src.h)};
    // The box of the four mapped corners; it encloses a turned quad too. It is found again after
    // the shift below, which moves the corners.
    auto findBox = [&] {
        minX = minY = 1e30;
        maxX = maxY = -1e30;
        for (double x : xs) {
            for (double y : ys) {
                double px, py;
                forward.apply(x, y, px, py);
                minX = std::min(minX, px);
                maxX = std::max(maxX, px);
                minY = std::min(minY, py);
                maxY = std::max(maxY, py);
            }
        }
    };
    findBox();
    // An upright picture is placed with its corner on a whole pixel: at the nearest texel it
    // shows the same texel columns and rows wherever it stands (a walking sprite does not
    // shimmer), and the rasterizer can keep its columns from one frame to the next.
    if (forward.b == 0.0 && forward.c == 0.0 && std::fabs(minX) < 1e6 && std::fabs(minY) < 1e6) {
        // A left edge at 12.3 shifts the picture by -0.3, one at 99.6 by +0.4. Only the
        // translation changes, so the size stays as it was and the far edge may still fall between
        // pixels.
        forward.tx += std::round(minX) - minX;
        forward.ty += std::round(minY) - minY;
        findBox();
    }
    Affine inverse;
    // The quad carries the mapping from pixel to texel, so one that cannot be inverted (a node
    // scaled to zero, say) is not drawn.
    if (!forward.invert(inverse)) return;
    // Rounded outwards, so that partly covered pixels are inside: edges at 12.3 and 20.1 give x =
    // 12 and a width of 21 - 12 = 9. The width is measured from the rounded corner, not from the
    // exact one.
    SDL_Rect box{static_cast<int>(std::floor(std::max(minX, -1e6))), static_cast<int>(std::floor(std::max(minY, -1e6))),
                 0, 0};
    box.w = static_cast<int>(std::ceil(std::min(maxX, 1e6))) - box.x;
    box.h = static_cast<int>(std::ceil(std::min(maxY, 1e6))) - box.y;

    SoftwareRasterizer::Quad q;
    // Only pointers are queued: the surface and its runs must stay alive until the flush.
    q.texture = picture.surface;
    q.runs = picture.runs;
    q.source = src;
    q.a = inverse.a;
    q.b = inverse.b;
    q.c = inverse.c;
    q.d = inverse.d;
    q.tx = inverse.tx;
    q.ty = inverse.ty;
    // The region is fixed now because the clip stack will have changed by the time the quad is
    // painted.
    q.bounds = intersect(box, clips_.back());
    q.r = look.color.r;
    q.g = look.color.g;
    q.bl = look.color.b;
    q.alpha = look.opacity;
    q.additive = look.additive;
    rasterizer_->add(q);
}

// Draws `src` as a w by h quad around `centre`, all in node units, with `t` leading to world
// units. SDL draws only rectangles that are turned or flipped, so on that path the transform is
// taken apart into a position, two axis lengths, an angle and flips.
void SdlRenderer::drawQuad(const Picture& picture, const SDL_Rect& src, const Vec2& centre, float w, float h,
                           const AffineTransform& t, bool rotatedSource, bool flipX, bool flipY, const Look& look) {
    if (rasterizer_) {
        drawQuadSoftware(picture, src, centre, w, h, t, rotatedSource, flipX, flipY, look);
        return;
    }
    SDL_FPoint p = toPixels(t.apply(centre));
    // The node's x and up axes in pixels (pixel y grows downwards).
    float ux = t.a * w * scale_, uy = -t.b * w * scale_;
    float vx = t.c * h * scale_, vy = -t.d * h * scale_;
    float width = std::sqrt(ux * ux + uy * uy);
    float height = std::sqrt(vx * vx + vy * vy);
    // Too small to be seen, and the direction of an axis without length would mean nothing.
    if (width < 0.01f || height < 0.01f) {
        return;
    }
    if (picture.solid()) {
        SDL_SetRenderDrawBlendMode(renderer_, look.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, look.color.r, look.color.g, look.color.b, look.opacity);
        SDL_FRect box{p.x - width * 0.5f, p.y - height * 0.5f, width, height};
        SDL_RenderFillRectF(renderer_, &box);
        return;
    }
    SDL_Texture* texture = picture.texture;
    // Tint, opacity and blend mode stay on the texture, which other commands share through the
    // cache, so they are set again for each draw.
    SDL_SetTextureColorMod(texture, look.color.r, look.color.g, look.color.b);
    SDL_SetTextureAlphaMod(texture, look.opacity);
    SDL_SetTextureBlendMode(texture, look.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    // SDL turns clockwise for positive angles, which matches pixel y growing downwards. A node
    // turned a quarter counterclockwise has a = 0 and b = 1, so uy is negative and the angle is
    // -90.
    double angle = std::atan2(uy, ux) * kRadToDeg;
    // Up mapping to pixel-down on the near side of the x axis means a mirrored transform.
    if (ux * vy - uy * vx > 0.0f) {
        // An upright node has ux > 0 and vy < 0, so the product is negative and nothing changes.
        // With a horizontal scale of -1 the angle becomes a half turn and the product positive;
        // the half turn and this vertical flip together give the left-right mirror.
        flipY = !flipY;
    }
    SDL_FRect dst;
    int flip = SDL_FLIP_NONE;
    if (!rotatedSource) {
        dst = SDL_FRect{p.x - width * 0.5f, p.y - height * 0.5f, width, height};
        flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    } else {
        // Stored turned clockwise: draw it turned back, its stored width along the node's up.
        dst = SDL_FRect{p.x - height * 0.5f, p.y - width * 0.5f, height, width};
        angle -= 90.0;
        // The flips act on the stored picture before it is turned, and its horizontal axis is the
        // node's vertical one, so the two flags change places.
        flip = (flipX ? SDL_FLIP_VERTICAL : 0) | (flipY ? SDL_FLIP_HORIZONTAL : 0);
    }
    if (std::fabs(angle) < 0.001 && flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
    } else {
        // Without a centre given, SDL turns about the middle of dst, which is the point p in both
        // cases above.
        SDL_RenderCopyExF(renderer_, texture, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    if (look.additive) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
}

void SdlRenderer::drawSprite(const DrawCommand& c) {
    const TextureCache::Entry& tex = textures_.get(c.texture);
    if (!tex.isLoaded()) {
        ++stats_.skipped;
        return;
    }
    const Picture picture{tex.texture, tex.surface, tex.runs.get()};
    const Look look{c.color, c.opacity, false};
    // A sprite shows the part of its texture its rectangle names; an empty rectangle (a strip
    // of zero height, say) shows nothing.
    const Rect r = c.textureRect;
    if (r.size.width <= 0.0f || r.size.height <= 0.0f) {
        ++stats_.skipped;
        return;
    }
    // Counts the command once, however many tiles it draws.
    ++stats_.sprites;

    // Tiling starts only when the rectangle is larger than the texture. The size tests also keep
    // fmod from dividing by zero and the loops from standing still.
    if (c.repeatTexture && !c.rotated && tex.width > 0 && tex.height > 0 &&
        (r.size.width > tex.width || r.size.height > tex.height)) {
        // Tiles, walked in texture space from the rectangle's top-left corner.
        const float top = c.contentSize.height;
        // Each piece runs to the texture's edge or to the rectangle's end, whichever is nearer.
        // With a texture 64 wide and a rectangle 100 wide starting at x = 48, the pieces are 16,
        // 64 and 20 wide. A piece cut by the texture's edge is at least one texel, so the walk
        // moves on.
        for (float ty = 0.0f; ty < r.size.height;) {
            int sy = static_cast<int>(std::fmod(r.origin.y + ty, static_cast<float>(tex.height)));
            float pieceH = std::min(static_cast<float>(tex.height - sy), r.size.height - ty);
            for (float tx = 0.0f; tx < r.size.width;) {
                int sx = static_cast<int>(std::fmod(r.origin.x + tx, static_cast<float>(tex.width)));
                float pieceW = std::min(static_cast<float>(tex.width - sx), r.size.width - tx);
                // Rounded up so that a last piece of a fraction of a texel still has a source to
                // read.
                SDL_Rect src{sx, sy, static_cast<int>(std::ceil(pieceW)), static_cast<int>(std::ceil(pieceH))};
                // Texture rows run down while node y runs up, so ty is measured from the top: for
                // a height of 100, a first piece 64 high has its centre at y = 68.
                Vec2 centre(tx + pieceW * 0.5f, top - ty - pieceH * 0.5f);
                drawQuad(picture, src, centre, pieceW, pieceH, c.transform, false, false, false, look);
                tx += pieceW;
            }
            ty += pieceH;
        }
        return;
    }

    // The rectangle gives the upright size even for a rotated source, so the sides are swapped to
    // get the stored area: 50x30 upright is read as 30x50. drawQuad() below still gets the upright
    // size.
    SDL_Rect src{static_cast<int>(std::lround(r.origin.x)), static_cast<int>(std::lround(r.origin.y)),
                 static_cast<int>(std::lround(c.rotated ? r.size.height : r.size.width)),
                 static_cast<int>(std::lround(c.rotated ? r.size.width : r.size.height))};
    // The offset is counted from the content's centre and must be mirrored with the picture. For
    // content 40 wide and an offset of 3, the centre is at x = 23, or at 17 when flipped.
    Vec2 offset = c.frameOffset;
    if (c.flippedX) offset.x = -offset.x;
    if (c.flippedY) offset.y = -offset.y;
    Vec2 centre(c.contentSize.width * 0.5f + offset.x, c.contentSize.height * 0.5f + offset.y);
    drawQuad(picture, src, centre, r.size.width, r.size.height, c.transform, c.rotated, c.flippedX, c.flippedY, look);
}

// ---------------------------------------------------------------- labels

const SdlRenderer::TextEntry* SdlRenderer::textTexture(const DrawCommand& c, int pixelSize, int outlinePixels,
                                                       int wrapPixels) {
    // Tries the slot that was used at this place in the last frame, which saves the map lookup
    // while labels come in the same order. The source is compared because an added or removed
    // label shifts the places.
    const size_t place = slotOrder_.size();
    TextSlot& slot = place < lastSlotOrder_.size() && lastSlotOrder_[place]->source == c.source ? *lastSlotOrder_[place]
                                                                                                : textSlots_[c.source];
    slot.source = c.source;
    slot.lastUsed = frame_;
    slotOrder_.push_back(&slot);
    // An unchanged label reuses its entry without building the cache key. The pointer is still
    // good because the slot survived the last sweep only if it was used in that frame, and then
    // its entry was used too and kept.
    if (slot.entry && slot.pixelSize == pixelSize && slot.outlinePixels == outlinePixels &&
        slot.wrapPixels == wrapPixels && slot.hAlign == c.hAlign && slot.textColor == c.textColor &&
        slot.outlineColor == c.outlineColor && slot.text == c.text && slot.fontFile == c.fontFile) {
        slot.entry->lastUsed = frame_;
        return slot.entry;
    }
    slot.text = c.text;
    slot.fontFile = c.fontFile;
    slot.pixelSize = pixelSize;
    slot.outlinePixels = outlinePixels;
    slot.wrapPixels = wrapPixels;
    slot.hAlign = c.hAlign;
    slot.textColor = c.textColor;
    slot.outlineColor = c.outlineColor;
    slot.entry = &findText(c, pixelSize, outlinePixels, wrapPixels);
    return slot.entry;
}

// Finds or renders the picture for a text and its look. Labels that agree in the whole key share
// one entry, whichever node they come from.
SdlRenderer::TextEntry& SdlRenderer::findText(const DrawCommand& c, int pixelSize, int outlinePixels, int wrapPixels) {
    std::string key;
    key.reserve(c.text.size() + c.fontFile.size() + 48);
    key += c.fontFile;
    key += '\x1f';
    key += std::to_string(pixelSize);
    key += '/';
    key += std::to_string(outlinePixels);
    key += '/';
    key += std::to_string(wrapPixels);
    key += '/';
    key += std::to_string(static_cast<int>(c.hAlign));
    key += '/';
    // The colours go in as raw bytes that may equal a separator; their fixed length and the text
    // coming last keep the key readable in one way only.
    const uint8_t colours[8] = {c.textColor.r,    c.textColor.g,    c.textColor.b,    c.textColor.a,
                                c.outlineColor.r, c.outlineColor.g, c.outlineColor.b, c.outlineColor.a};
    key.append(reinterpret_cast<const char*>(colours), sizeof colours);
    key += '\x1f';
    key += c.text;

    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TextStyle style;
        style.fontFile = c.fontFile;
        style.designSize = c.fontSize;
        style.pixelSize = pixelSize;
        style.textColor = c.textColor;
        style.outlineColor = c.outlineColor;
        style.outlinePixels = outlinePixels;
        style.wrapPixels = wrapPixels;
        style.hAlign = c.hAlign;
        TextEntry entry;
        if (SDL_Surface* surface = fonts_.render(c.text, style)) {
            if (!renderer_) {
                // The software path needs one known pixel format, and the runs are built from the
                // converted copy since that is the surface drawn.
                entry.surface = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
                if (entry.surface) entry.runs = std::make_unique<TexelRuns>(*entry.surface);
            } else {
                entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
                if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            }
            if (entry.texture || entry.surface) {
                entry.width = surface->w;
                entry.height = surface->h;
            } else {
                log("Renderer: cannot make a picture of a text: %s", SDL_GetError());
            }
            SDL_FreeSurface(surface);
        }
        // An entry is stored even when rendering failed. It has no picture, so drawLabel() skips
        // it, and the failing text is not rendered again in every frame.
        it = texts_.emplace(std::move(key), std::move(entry)).first;
    }
    it->second.lastUsed = frame_;
    return it->second;
}

// Drops slots first and texts second, because a slot points into texts_ and must not outlive its
// entry. Call it only at the end of a frame, when the labels in use carry the current frame
// number.
void SdlRenderer::sweepTexts() {
    // Entries this frame used stay; the slots of labels it did not draw may name others.
    for (auto it = textSlots_.begin(); it != textSlots_.end();) {
        it = it->second.lastUsed == frame_ ? std::next(it) : textSlots_.erase(it);
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        // In frame 300 a text last used in frame 180 stays and one from 179 goes. The unsigned
        // difference stays right when the frame counter wraps.
        bool old = frame_ - it->second.lastUsed > kTextKeepFrames;
        // The size is read anew for each entry, so this stops as soon as the cache is back at its
        // limit. Texts of the current frame stay even if they alone exceed it.
        bool overfull = texts_.size() > kMaxTexts && it->second.lastUsed != frame_;
        if (old || overfull) {
            if (it->second.texture) {
                SDL_DestroyTexture(it->second.texture);
            }
            if (it->second.surface) {
                SDL_FreeSurface(it->second.surface);
            }
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

// Renders the text at its size in output pixels, then converts the picture's size back to node
// units to align it in the content box.
void SdlRenderer::drawLabel(const DrawCommand& c) {
    if (c.text.empty() || c.fontSize <= 0.0f) {
        ++stats_.skipped;
        return;
    }
    // A font size of 24 at scale 1.875 gives 45 pixels. The lower limit of 1 keeps tiny labels
    // from asking for a size of 0.
    int pixelSize = std::max(1, static_cast<int>(std::lround(c.fontSize * scale_)));
    int outlinePixels = c.outlineSize > 0 ? std::max(1, static_cast<int>(std::lround(c.outlineSize * scale_))) : 0;
    int wrapPixels = 0;
    if (c.dimensions.width > 0.0f) {
        // The outline takes room on both sides, so it is taken off the width before wrapping: a
        // width of 200 with an outline of 2 at scale 1.5 wraps at 294 pixels. 0 stands for no
        // width limit, hence the minimum of 1.
        wrapPixels = std::max(1, static_cast<int>(std::lround((c.dimensions.width - 2.0f * c.outlineSize) * scale_)));
    }
    const TextEntry* text = textTexture(c, pixelSize, outlinePixels, wrapPixels);
    if (!text || (!text->texture && !text->surface)) {
        ++stats_.skipped;
        return;
    }
    // drawQuad() multiplies by scale_ again, so a label whose node is not scaled shows one texel
    // per pixel.
    float w = text->width / scale_;
    float h = text->height / scale_;
    float x = 0.0f, y = 0.0f;
    switch (c.hAlign) {
        case TextHAlignment::LEFT:
            x = 0.0f;
            break;
        case TextHAlignment::CENTER:
            // Negative when the text is wider than its box, so it sticks out equally on both
            // sides.
            x = (c.contentSize.width - w) * 0.5f;
            break;
        case TextHAlignment::RIGHT:
            x = c.contentSize.width - w;
            break;
    }
    switch (c.vAlign) {
        case TextVAlignment::TOP:
            // Node y grows upwards, so the top is the larger value: a text 24 high in a box of 40
            // gets y = 16 here, 8 when centred and 0 at the bottom.
            y = c.contentSize.height - h;
            break;
        case TextVAlignment::CENTER:
            y = (c.contentSize.height - h) * 0.5f;
            break;
        case TextVAlignment::BOTTOM:
            y = 0.0f;
            break;
    }
    SDL_Rect src{0, 0, text->width, text->height};
    drawQuad(Picture{text->texture, text->surface, text->runs.get()}, src, Vec2(x + w * 0.5f, y + h * 0.5f), w, h,
             c.transform, false, false, false, Look{c.color, c.opacity, false});
    ++stats_.labels;
}

// ---------------------------------------------------------------- particles

void SdlRenderer::drawParticles(const DrawCommand& c, const ParticleBatch& batch) {
    // Stays a plain fill when the batch names no texture; otherwise each particle shows the whole
    // texture.
    Picture picture;
    SDL_Rect src{0, 0, 1, 1};
    if (!batch.texture.empty()) {
        const TextureCache::Entry& tex = textures_.get(batch.texture);
        picture = Picture{tex.texture, tex.surface, tex.runs.get()};
        if (tex.isLoaded()) src = SDL_Rect{0, 0, tex.width, tex.height};
    }
    // World-space particles already hold world positions, so the node's transform must not be
    // applied to them again; the others move with the node.
    const AffineTransform base = batch.worldSpace ? AffineTransform::IDENTITY : c.transform;
    for (const ParticleQuad& q : batch.quads) {
        if (q.size <= 0.0f || q.color.a == 0) {
            continue;
        }
        Look look;
        // The node's colour tints the particle's: 255 leaves a channel as it is, and 128 with 128
        // gives 64. Opacity is combined in the same way.
        look.color = Color3B(static_cast<uint8_t>(q.color.r * c.color.r / 255),
                             static_cast<uint8_t>(q.color.g * c.color.g / 255),
                             static_cast<uint8_t>(q.color.b * c.color.b / 255));
        look.opacity = static_cast<uint8_t>(q.color.a * c.opacity / 255);
        look.additive = batch.additive;
        // Applied from right to left: the particle turns about its own centre, moves to its
        // position and then follows the base transform. Turning after the move would swing it
        // around the origin.
        AffineTransform t = base * AffineTransform::translation(q.position.x, q.position.y) *
                            AffineTransform::rotationDegrees(q.rotation);
        drawQuad(picture, src, Vec2::ZERO, q.size, q.size, t, false, false, false, look);
        ++stats_.particles;
    }
}

// ---------------------------------------------------------------- clipping

void SdlRenderer::beginClip(const DrawCommand& c) {
    ++stats_.clips;
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(c.contentSize.width, 0), Vec2(0, c.contentSize.height),
                             Vec2(c.contentSize.width, c.contentSize.height)};
    // The clip region is an upright box, so a turned node clips to the rectangle that encloses its
    // four corners.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Vec2& corner : corners) {
        SDL_FPoint p = toPixels(c.transform.apply(corner));
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    SDL_Rect box{static_cast<int>(std::lround(minX)), static_cast<int>(std::lround(minY)), 0, 0};
    // The size comes from the rounded edges, not from a rounded width: edges at 10.4 and 20.6 give
    // x = 10 and a width of 11. Regions that share an edge then meet without a gap.
    box.w = std::max(0, static_cast<int>(std::lround(maxX)) - box.x);
    box.h = std::max(0, static_cast<int>(std::lround(maxY)) - box.y);
    // Cutting with the enclosing region means that a nested clip can only shrink it. An empty
    // result is pushed as well, so that its ClipEnd has an entry to remove.
    clips_.push_back(intersect(clips_.back(), box));
    applyClip();
}

// Goes back to the enclosing region. A ClipEnd without a beginning is ignored, which keeps the
// design area's entry at the bottom of the stack.
void SdlRenderer::endClip() {
    if (clips_.size() <= 1) {
        if (!reportedUnbalancedClip_) {
            log("Renderer: a clip region ended that never began (frame %u)", frame_);
            reportedUnbalancedClip_ = true;
        }
        return;
    }
    clips_.pop_back();
    applyClip();
}

// Hands the top of the stack to SDL, and must run after each change to it. In renderer mode the
// stack must not be empty.
void SdlRenderer::applyClip() {
    if (!renderer_) {
        return;  // software quads are clipped when they are queued
    }
    const SDL_Rect& top = clips_.back();
    if (top.w > 0 && top.h > 0) {
        SDL_RenderSetClipRect(renderer_, &top);
    }
    // An empty region is not handed to SDL (some backends read it as "no clipping");
    // submit() skips the commands inside it instead.
}

}  // namespace engine
