#pragma once
// Where a texture has something to show: for each texel row, the runs of columns whose
// texels are all opaque or all translucent (neither opaque nor fully transparent), found
// once when the texture is made. The rasterizer reads only these runs, so the transparent
// margins and gaps of sprites (most of a pig's frame) cost neither texel reads nor tests,
// opaque runs are copied without blending and translucent ones blended without tests.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

class TexelRuns {
public:
    struct Run {
        int32_t begin;  // first column of the run
        int32_t end;    // one past its last column
        bool opaque;    // every texel of the run is opaque (else every one is translucent)
    };

    // The runs of an ARGB8888 surface (straight alpha in the top byte).
    explicit TexelRuns(const SDL_Surface& surface);

    int getHeight() const { return static_cast<int>(rowStart_.size()) - 1; }
    // The runs of row y (0 <= y < height), left to right.
    const Run* rowBegin(int y) const { return runs_.data() + rowStart_[static_cast<size_t>(y)]; }
    const Run* rowEnd(int y) const { return runs_.data() + rowStart_[static_cast<size_t>(y) + 1]; }
    size_t getRunCount() const { return runs_.size(); }
    // Different for every TexelRuns made in the process (never 0): tells texture contents
    // apart even when a freed texture's memory is reused.
    uint64_t getSerial() const { return serial_; }

private:
    std::vector<uint32_t> rowStart_;  // index of each row's first run, and one past the last
    std::vector<Run> runs_;
    uint64_t serial_;
};

}  // namespace engine
