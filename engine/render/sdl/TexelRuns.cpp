/*
 * Scans a surface once into one flat list of runs, with an index of where each row's runs start.
 */
#include "engine/render/sdl/TexelRuns.h"

#include <atomic>

namespace engine {

namespace {
// Incremented before use, so the first serial is 1; atomic, so threads cannot draw the same one.
std::atomic<uint64_t> lastSerial{0};
}  // namespace

TexelRuns::TexelRuns(const SDL_Surface& surface) : serial_(++lastSerial) {
    rowStart_.reserve(static_cast<size_t>(surface.h) + 1);
    const auto* pixels = static_cast<const uint8_t*>(surface.pixels);
    for (int y = 0; y < surface.h; ++y) {
        rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * surface.pitch);
        int x = 0;
        while (x < surface.w) {
            const uint32_t alpha = row[x] >> 24;
            if (alpha == 0) {
                ++x;
                continue;
            }
            // Alphas 0, 255, 255, 128 give an opaque run [1, 3) and a translucent one [3, 4).
            const bool opaque = alpha == 255;
            const int begin = x;
            while (x < surface.w && (row[x] >> 24) != 0 && ((row[x] >> 24) == 255) == opaque) ++x;
            runs_.push_back(Run{begin, x, opaque});
        }
    }
    rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
}

}  // namespace engine
