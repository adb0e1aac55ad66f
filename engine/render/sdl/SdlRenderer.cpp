#include "engine/render/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/sdl/FontLibrary.h"
#include "engine/sheets/ParticleSystem.h"

namespace engine {

namespace {

constexpr float kRadToDeg = 57.29577951308232f;
// Text textures unused for this many frames are let go (checked every kSweepInterval).
constexpr unsigned int kTextKeepFrames = 300;
constexpr unsigned int kSweepInterval = 60;
constexpr size_t kMaxTexts = 2048;

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &out)) {
        out = SDL_Rect{0, 0, 0, 0};
    }
    return out;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontLibrary& fonts)
    : _renderer(renderer), _fonts(fonts), _textures(renderer) {}

SdlRenderer::~SdlRenderer() {
    for (auto& entry : _texts) {
        if (entry.second.texture) {
            SDL_DestroyTexture(entry.second.texture);
        }
    }
}

// ---------------------------------------------------------------- frame

void SdlRenderer::beginFrame(const FrameInfo& info) {
    _stats = Stats{};
    ++_frame;
    if (SDL_GetRendererOutputSize(_renderer, &_outputWidth, &_outputHeight) != 0) {
        _outputWidth = static_cast<int>(info.frameSize.width);
        _outputHeight = static_cast<int>(info.frameSize.height);
    }
    float designW = info.designSize.width > 0.0f ? info.designSize.width : static_cast<float>(_outputWidth);
    float designH = info.designSize.height > 0.0f ? info.designSize.height : static_cast<float>(_outputHeight);
    if (designW <= 0.0f || designH <= 0.0f) {
        designW = designH = 1.0f;
    }
    _scale = std::min(_outputWidth / designW, _outputHeight / designH);
    _offsetX = (_outputWidth - designW * _scale) * 0.5f;
    _offsetY = (_outputHeight - designH * _scale) * 0.5f;

    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, _clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    SDL_RenderClear(_renderer);

    // Nothing shows outside the design area (the bars of a frame of another shape).
    _clips.clear();
    _clips.push_back(SDL_Rect{static_cast<int>(std::lround(_offsetX)), static_cast<int>(std::lround(_offsetY)),
                              static_cast<int>(std::lround(designW * _scale)),
                              static_cast<int>(std::lround(designH * _scale))});
    applyClip();
}

void SdlRenderer::endFrame() {
    if (_clips.size() > 1 && !_reportedUnbalancedClip) {
        log("Renderer: %zu clip regions were never closed in frame %u", _clips.size() - 1, _frame);
        _reportedUnbalancedClip = true;
    }
    _lastStats = _stats;
    if (!_screenshotPath.empty()) {
        _lastScreenshotOk = saveScreenshot(_screenshotPath);
        _screenshotPath.clear();
    }
    if (_present) {
        SDL_RenderPresent(_renderer);
    }
    if (_frame % kSweepInterval == 0 || _texts.size() > kMaxTexts) {
        sweepTexts();
    }
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        log("Renderer: no picture to save to \"%s\": %s", path.c_str(), SDL_GetError());
        return false;
    }
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        log("Renderer: cannot make a %dx%d picture: %s", w, h, SDL_GetError());
        return false;
    }
    // Read the whole output: the clip rectangle would otherwise limit the read.
    SDL_RenderSetClipRect(_renderer, nullptr);
    bool ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
    if (!ok) {
        log("Renderer: cannot read the picture back: %s", SDL_GetError());
    } else if (IMG_SavePNG(shot, path.c_str()) != 0) {
        log("Renderer: cannot write the screenshot \"%s\": %s", path.c_str(), IMG_GetError());
        ok = false;
    }
    SDL_FreeSurface(shot);
    applyClip();
    return ok;
}

// ---------------------------------------------------------------- commands

void SdlRenderer::submit(const DrawCommand& c) {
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
    if (c.opacity == 0 || _clips.back().w <= 0 || _clips.back().h <= 0) {
        ++_stats.skipped;
        return;
    }
    switch (c.kind) {
        case DrawCommand::Kind::Sprite:
            drawSprite(c);
            break;
        case DrawCommand::Kind::Label:
            drawLabel(c);
            break;
        case DrawCommand::Kind::Custom:
            if (c.customType == ParticleBatch::TYPE && c.customData) {
                drawParticles(c, *static_cast<const ParticleBatch*>(c.customData));
            } else {
                ++_stats.skipped;
            }
            break;
        default:
            break;
    }
}

SDL_FPoint SdlRenderer::toPixels(const Vec2& world) const {
    return SDL_FPoint{_offsetX + world.x * _scale, static_cast<float>(_outputHeight) - _offsetY - world.y * _scale};
}

void SdlRenderer::setModulation(SDL_Texture* texture, const Color3B& color, uint8_t opacity) {
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, opacity);
}

void SdlRenderer::drawQuad(SDL_Texture* texture, const SDL_Rect& src, const Vec2& centre, float w, float h,
                           const AffineTransform& t, bool rotatedSource, bool flipX, bool flipY) {
    SDL_FPoint p = toPixels(t.apply(centre));
    // The node's x and up axes in pixels (pixel y grows downwards).
    float ux = t.a * w * _scale, uy = -t.b * w * _scale;
    float vx = t.c * h * _scale, vy = -t.d * h * _scale;
    float width = std::sqrt(ux * ux + uy * uy);
    float height = std::sqrt(vx * vx + vy * vy);
    if (width < 0.01f || height < 0.01f) {
        return;
    }
    double angle = std::atan2(uy, ux) * kRadToDeg;
    // Up mapping to pixel-down on the near side of the x axis means a mirrored transform.
    if (ux * vy - uy * vx > 0.0f) {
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
        flip = (flipX ? SDL_FLIP_VERTICAL : 0) | (flipY ? SDL_FLIP_HORIZONTAL : 0);
    }
    if (std::fabs(angle) < 0.001 && flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(_renderer, texture, &src, &dst);
    } else {
        SDL_RenderCopyExF(_renderer, texture, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
}

void SdlRenderer::drawSprite(const DrawCommand& c) {
    const TextureCache::Entry& tex = _textures.get(c.texture);
    if (!tex.texture) {
        ++_stats.skipped;
        return;
    }
    Rect r = c.textureRect;
    if (r.size.width <= 0.0f || r.size.height <= 0.0f) {
        r = Rect(0, 0, static_cast<float>(tex.width), static_cast<float>(tex.height));
    }
    setModulation(tex.texture, c.color, c.opacity);
    ++_stats.sprites;

    if (c.repeatTexture && !c.rotated && tex.width > 0 && tex.height > 0 &&
        (r.size.width > tex.width || r.size.height > tex.height)) {
        // Tiles, walked in texture space from the rectangle's top-left corner.
        const float top = c.contentSize.height;
        for (float ty = 0.0f; ty < r.size.height; ) {
            int sy = static_cast<int>(std::fmod(r.origin.y + ty, static_cast<float>(tex.height)));
            float pieceH = std::min(static_cast<float>(tex.height - sy), r.size.height - ty);
            for (float tx = 0.0f; tx < r.size.width; ) {
                int sx = static_cast<int>(std::fmod(r.origin.x + tx, static_cast<float>(tex.width)));
                float pieceW = std::min(static_cast<float>(tex.width - sx), r.size.width - tx);
                SDL_Rect src{sx, sy, static_cast<int>(std::ceil(pieceW)), static_cast<int>(std::ceil(pieceH))};
                Vec2 centre(tx + pieceW * 0.5f, top - ty - pieceH * 0.5f);
                drawQuad(tex.texture, src, centre, pieceW, pieceH, c.transform, false, false, false);
                tx += pieceW;
            }
            ty += pieceH;
        }
        return;
    }

    SDL_Rect src{static_cast<int>(std::lround(r.origin.x)), static_cast<int>(std::lround(r.origin.y)),
                 static_cast<int>(std::lround(c.rotated ? r.size.height : r.size.width)),
                 static_cast<int>(std::lround(c.rotated ? r.size.width : r.size.height))};
    Vec2 offset = c.frameOffset;
    if (c.flippedX) offset.x = -offset.x;
    if (c.flippedY) offset.y = -offset.y;
    Vec2 centre(c.contentSize.width * 0.5f + offset.x, c.contentSize.height * 0.5f + offset.y);
    drawQuad(tex.texture, src, centre, r.size.width, r.size.height, c.transform, c.rotated, c.flippedX,
             c.flippedY);
}

// ---------------------------------------------------------------- labels

const SdlRenderer::TextEntry* SdlRenderer::textTexture(const DrawCommand& c, int pixelSize, int outlinePixels,
                                                       int wrapPixels) {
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
    const uint8_t colours[8] = {c.textColor.r, c.textColor.g, c.textColor.b, c.textColor.a,
                                c.outlineColor.r, c.outlineColor.g, c.outlineColor.b, c.outlineColor.a};
    key.append(reinterpret_cast<const char*>(colours), sizeof colours);
    key += '\x1f';
    key += c.text;

    auto it = _texts.find(key);
    if (it == _texts.end()) {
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
        if (SDL_Surface* surface = _fonts.render(c.text, style)) {
            entry.texture = SDL_CreateTextureFromSurface(_renderer, surface);
            if (entry.texture) {
                SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
                entry.width = surface->w;
                entry.height = surface->h;
            } else {
                log("Renderer: cannot make a texture of a text: %s", SDL_GetError());
            }
            SDL_FreeSurface(surface);
        }
        it = _texts.emplace(std::move(key), entry).first;
    }
    it->second.lastUsed = _frame;
    return &it->second;
}

void SdlRenderer::sweepTexts() {
    for (auto it = _texts.begin(); it != _texts.end();) {
        bool old = _frame - it->second.lastUsed > kTextKeepFrames;
        bool overfull = _texts.size() > kMaxTexts && it->second.lastUsed != _frame;
        if (old || overfull) {
            if (it->second.texture) {
                SDL_DestroyTexture(it->second.texture);
            }
            it = _texts.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::drawLabel(const DrawCommand& c) {
    if (c.text.empty() || c.fontSize <= 0.0f) {
        ++_stats.skipped;
        return;
    }
    int pixelSize = std::max(1, static_cast<int>(std::lround(c.fontSize * _scale)));
    int outlinePixels = c.outlineSize > 0 ? std::max(1, static_cast<int>(std::lround(c.outlineSize * _scale))) : 0;
    int wrapPixels = 0;
    if (c.dimensions.width > 0.0f) {
        wrapPixels = std::max(1, static_cast<int>(std::lround((c.dimensions.width - 2.0f * c.outlineSize) * _scale)));
    }
    const TextEntry* text = textTexture(c, pixelSize, outlinePixels, wrapPixels);
    if (!text || !text->texture) {
        ++_stats.skipped;
        return;
    }
    float w = text->width / _scale;
    float h = text->height / _scale;
    float x = 0.0f, y = 0.0f;
    switch (c.hAlign) {
        case TextHAlignment::LEFT: x = 0.0f; break;
        case TextHAlignment::CENTER: x = (c.contentSize.width - w) * 0.5f; break;
        case TextHAlignment::RIGHT: x = c.contentSize.width - w; break;
    }
    switch (c.vAlign) {
        case TextVAlignment::TOP: y = c.contentSize.height - h; break;
        case TextVAlignment::CENTER: y = (c.contentSize.height - h) * 0.5f; break;
        case TextVAlignment::BOTTOM: y = 0.0f; break;
    }
    setModulation(text->texture, c.color, c.opacity);
    SDL_Rect src{0, 0, text->width, text->height};
    drawQuad(text->texture, src, Vec2(x + w * 0.5f, y + h * 0.5f), w, h, c.transform, false, false, false);
    ++_stats.labels;
}

// ---------------------------------------------------------------- particles

void SdlRenderer::drawParticles(const DrawCommand& c, const ParticleBatch& batch) {
    SDL_Texture* texture = nullptr;
    SDL_Rect src{0, 0, 0, 0};
    if (!batch.texture.empty()) {
        const TextureCache::Entry& tex = _textures.get(batch.texture);
        texture = tex.texture;
        src = SDL_Rect{0, 0, tex.width, tex.height};
    }
    const SDL_BlendMode blend = batch.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (texture) {
        SDL_SetTextureBlendMode(texture, blend);
    } else {
        SDL_SetRenderDrawBlendMode(_renderer, blend);
    }
    const AffineTransform& t = c.transform;
    const float nodeScale = std::sqrt(t.a * t.a + t.b * t.b);
    for (const ParticleQuad& q : batch.quads) {
        Vec2 world = batch.worldSpace ? q.position : t.apply(q.position);
        SDL_FPoint p = toPixels(world);
        float size = q.size * _scale * (batch.worldSpace ? 1.0f : nodeScale);
        if (size < 0.5f || q.color.a == 0) {
            continue;
        }
        uint8_t r = static_cast<uint8_t>(q.color.r * c.color.r / 255);
        uint8_t g = static_cast<uint8_t>(q.color.g * c.color.g / 255);
        uint8_t b = static_cast<uint8_t>(q.color.b * c.color.b / 255);
        uint8_t a = static_cast<uint8_t>(q.color.a * c.opacity / 255);
        SDL_FRect dst{p.x - size * 0.5f, p.y - size * 0.5f, size, size};
        if (texture) {
            SDL_SetTextureColorMod(texture, r, g, b);
            SDL_SetTextureAlphaMod(texture, a);
            SDL_RenderCopyExF(_renderer, texture, &src, &dst, q.rotation, nullptr, SDL_FLIP_NONE);
        } else {
            SDL_SetRenderDrawColor(_renderer, r, g, b, a);
            SDL_RenderFillRectF(_renderer, &dst);
        }
        ++_stats.particles;
    }
    if (texture && batch.additive) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
}

// ---------------------------------------------------------------- clipping

void SdlRenderer::beginClip(const DrawCommand& c) {
    ++_stats.clips;
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(c.contentSize.width, 0), Vec2(0, c.contentSize.height),
                             Vec2(c.contentSize.width, c.contentSize.height)};
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Vec2& corner : corners) {
        SDL_FPoint p = toPixels(c.transform.apply(corner));
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    SDL_Rect box{static_cast<int>(std::lround(minX)), static_cast<int>(std::lround(minY)), 0, 0};
    box.w = std::max(0, static_cast<int>(std::lround(maxX)) - box.x);
    box.h = std::max(0, static_cast<int>(std::lround(maxY)) - box.y);
    _clips.push_back(intersect(_clips.back(), box));
    applyClip();
}

void SdlRenderer::endClip() {
    if (_clips.size() <= 1) {
        if (!_reportedUnbalancedClip) {
            log("Renderer: a clip region ended that never began (frame %u)", _frame);
            _reportedUnbalancedClip = true;
        }
        return;
    }
    _clips.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    const SDL_Rect& top = _clips.back();
    if (top.w > 0 && top.h > 0) {
        SDL_RenderSetClipRect(_renderer, &top);
    }
    // An empty region is not handed to SDL (some backends read it as "no clipping");
    // submit() skips the commands inside it instead.
}

}  // namespace engine
