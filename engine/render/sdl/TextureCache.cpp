/*
 * Turns image file names into textures or surfaces through two maps: get() looks the name up as
 * given, and at its first sight load() resolves it to a full path and decodes the file only if
 * that path is new. The entries of byPath_ own the SDL objects, while those of byName_ are copies
 * holding the same pointers, so only the former are freed. Failures are stored as empty entries as
 * well, and are not tried again until clear().
 */
#include "engine/render/sdl/TextureCache.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

TextureCache::~TextureCache() { clear(); }

// Entries returned by get() dangle after this. last_ points into byName_, so it has to be reset
// along with it.
void TextureCache::clear() {
    for (auto& entry : byPath_) {
        if (entry.second.texture) {
            SDL_DestroyTexture(entry.second.texture);
        }
        if (entry.second.surface) {
            SDL_FreeSurface(entry.second.surface);
        }
    }
    byPath_.clear();
    byName_.clear();
    last_ = nullptr;
}

const TextureCache::Entry& TextureCache::get(const std::string& file) {
    if (last_ && last_->first == file) return last_->second;
    auto it = byName_.find(file);
    if (it == byName_.end()) it = byName_.emplace(file, load(file)).first;
    // Elements of an unordered_map stay in place when it rehashes, so this pointer survives later
    // insertions.
    last_ = &*it;
    return it->second;
}

const TextureCache::Entry& TextureCache::load(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        // The control character in front keeps names that resolve to nothing apart from the full
        // paths in the same map.
        auto missing = byPath_.find("\x1fmissing:" + file);
        if (missing == byPath_.end()) {
            log("Renderer: cannot find the image \"%s\"", file.c_str());
            missing = byPath_.emplace("\x1fmissing:" + file, Entry{}).first;
        }
        return missing->second;
    }
    auto it = byPath_.find(path);
    if (it != byPath_.end()) {
        return it->second;
    }
    Entry entry;
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        log("Renderer: cannot read the image \"%s\": %s", path.c_str(), IMG_GetError());
    } else if (!renderer_) {
        // TexelRuns reads 32-bit pixels with alpha in the top byte, so the surface is converted
        // before its runs are found.
        entry.surface = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!entry.surface) {
            log("Renderer: cannot convert the image \"%s\": %s", path.c_str(), SDL_GetError());
        } else {
            entry.width = surface->w;
            entry.height = surface->h;
            entry.runs = std::make_shared<const TexelRuns>(*entry.surface);
        }
        SDL_FreeSurface(surface);
    } else {
        entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        if (!entry.texture) {
            log("Renderer: cannot make a texture of \"%s\": %s", path.c_str(), SDL_GetError());
        } else {
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            entry.width = surface->w;
            entry.height = surface->h;
        }
        SDL_FreeSurface(surface);
    }
    return byPath_.emplace(path, entry).first->second;
}

bool readImageSize(const std::string& fullPath, int& width, int& height) {
    if (fullPath.empty()) {
        return false;
    }
    // Enough for a PNG's 8-byte signature, the chunk length, "IHDR", and the width and height at
    // offsets 16 and 20.
    unsigned char header[24];
    size_t got = 0;
    if (FILE* f = std::fopen(fullPath.c_str(), "rb")) {
        got = std::fread(header, 1, sizeof header, f);
        std::fclose(f);
    } else {
        return false;
    }
    static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got == sizeof header && std::memcmp(header, kPngSignature, 8) == 0 &&
        std::memcmp(header + 12, "IHDR", 4) == 0) {
        // PNG stores numbers with the high byte first: 00 00 01 40 reads as 320.
        auto be32 = [&](int at) {
            return (static_cast<uint32_t>(header[at]) << 24) | (static_cast<uint32_t>(header[at + 1]) << 16) |
                   (static_cast<uint32_t>(header[at + 2]) << 8) | static_cast<uint32_t>(header[at + 3]);
        };
        uint32_t w = be32(16), h = be32(20);
        // Checked while still unsigned, so the casts to int cannot overflow; on failure width and
        // height keep their values.
        if (w == 0 || h == 0 || w > 1u << 20 || h > 1u << 20) {
            return false;
        }
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    }
    SDL_Surface* surface = IMG_Load(fullPath.c_str());
    if (!surface) {
        return false;
    }
    width = surface->w;
    height = surface->h;
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace engine
