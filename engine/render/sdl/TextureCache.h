#pragma once
// Textures of one SDL renderer, loaded from image files found through the file search paths
// and kept by full path; without a renderer (software drawing) they are kept as ARGB8888
// surfaces instead, each with its runs of visible texels. A file that cannot be loaded is
// logged once and remembered as missing, so every later draw of it is silently empty.
#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/sdl/TexelRuns.h"

namespace engine {

class TextureCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;         // with a renderer; null: missing
        SDL_Surface* surface = nullptr;         // without one; null: missing
        std::shared_ptr<const TexelRuns> runs;  // the surface's visible texels
        int width = 0;
        int height = 0;
        bool isLoaded() const { return texture || surface; }
    };

    // Textures for `renderer`, or surfaces when it is null.
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of an image file name (as sprites name them); an entry with a null
    // texture when it cannot be loaded.
    const Entry& get(const std::string& file);
    void clear();
    size_t size() const { return byName_.size(); }

private:
    const Entry& load(const std::string& file);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Entry> byPath_;  // owns the textures
    std::unordered_map<std::string, Entry> byName_;  // names as given, for the fast path
    // The name asked for last: the sprites of a sheet, drawn one after another, name the
    // same file, which is then not hashed again.
    const std::pair<const std::string, Entry>* last_ = nullptr;
};

// Reads an image file's pixel size without decoding it (PNG header; other formats are
// decoded). False when the file is missing or not an image.
bool readImageSize(const std::string& fullPath, int& width, int& height);

}  // namespace engine
