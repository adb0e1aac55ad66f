#pragma once
// Draws textured, tinted quads into a 32-bit ARGB picture on the CPU, fast enough for a full
// farm per frame: quads are collected during the frame and drawn at its end in horizontal
// bands shared by a few worker threads. Every pixel is painted by one thread with the quads
// in submission order, so the picture is the same whatever the thread count.
//
// A quad is any affine image of a texture area (rotation, scale, flips, skew), sampled at
// the nearest texel, with colour modulation, an opacity and alpha or additive blending,
// limited to a clip rectangle. Textures are ARGB8888 surfaces with straight alpha.
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/sdl/TexelRuns.h"

namespace engine {

class SoftwareRasterizer {
public:
    struct Quad {
        const SDL_Surface* texture = nullptr;  // null: a solid quad of the modulation colour
        const TexelRuns* runs = nullptr;       // the texture's visible texels, if known
        SDL_Rect source{0, 0, 0, 0};           // texel area (unused for solid quads)
        // Pixel centre to texel coordinates: u = a*x + c*y + tx, v = b*x + d*y + ty. For
        // solid quads the "texels" are the unit square (0..1, 0..1).
        double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        SDL_Rect bounds{0, 0, 0, 0};  // pixels the quad may touch, already clipped
        uint8_t r = 255, g = 255, bl = 255, alpha = 255;
        bool additive = false;
        uint64_t textureSerial = 0;  // set by add(): which texture content `runs` describes
    };

    // Worker threads besides the caller's (0: draw on the calling thread only).
    explicit SoftwareRasterizer(unsigned int helperThreads);
    ~SoftwareRasterizer();
    SoftwareRasterizer(const SoftwareRasterizer&) = delete;
    SoftwareRasterizer& operator=(const SoftwareRasterizer&) = delete;

    // Helpers that suit this machine: one less than its cores, at most seven.
    static unsigned int defaultHelperThreads();
    unsigned int getHelperCount() const { return static_cast<unsigned int>(workers_.size()); }
    // Thrifty: helpers draw only while frames take long to draw (each has its wake-ups and
    // cache traffic); a frame that one thread draws quickly is drawn by the caller alone, and
    // the helpers sleep. Off (the default): every helper draws every frame.
    void setThriftyHelpers(bool thrifty);

    // Draws every quad texel by texel, without the shortcuts for upright quads and
    // transparent texels: the picture to compare the shortcuts with.
    void setReferenceDrawing(bool reference) { reference_ = reference; }
    // The texel loops use AVX2 (eight pixels at a time) where the processor has it; portable:
    // the SSE2 and plain code every machine runs, for comparing both with the reference.
    void setPortableCode(bool portable);
    static bool hasWideCode();

    // The next flush starts a new picture: the target is filled with `color` (in the
    // target's format) under the quads.
    void clearOnFlush(uint32_t color);
    // Keeping the picture: a new picture's flush redraws only the bands (rows of the target)
    // whose quads differ from the last picture's (a quad of a texture without runs always
    // differs), and leaves the others as the target holds them; in a band it redraws, the
    // first quads that were the same in the last picture are copied back from a copy kept
    // of them. Only for targets nobody else draws into; invalidate() when the target's
    // pixels are lost. Off by default.
    void setKeepPicture(bool keep);
    void invalidate() {
        known_ = false;
        layerQuads_.clear();
    }
    // The areas of the target the last flush drew (full-width bands, top to bottom).
    const std::vector<SDL_Rect>& getRedrawn() const { return redrawn_; }

    // Queues a quad for the next flush; quads with empty bounds are dropped.
    void add(const Quad& quad);
    size_t getQueuedCount() const { return quads_.size(); }
    // Draws every queued quad into `target` (ARGB8888) and empties the queue.
    void flush(SDL_Surface* target);

private:
    // Rows top..bottom-1 of the target, every queued quad that reaches them.
    void drawRows(int top, int bottom);
    // drawRows for AVX2 processors (Wide, called from drawRowsWide) or for any.
    template <bool Wide>
    void drawRowsWith(int top, int bottom);
    void drawRowsWide(int top, int bottom);
    // Which bands the coming flush draws, from the quads of each band.
    void sortIntoBands(const SDL_Surface* target);
    // What the rows of the queued upright quads with runs show (sourceAreas_).
    void findSourceRows();
    void workerLoop(unsigned int index);

    std::vector<Quad> quads_;
    // A texel row of a source area: its runs (indices into the area's runs) and the texel
    // columns of its longest opaque run, which hides whatever a plain quad draws it over.
    struct SourceRow {
        uint32_t firstRun = 0, endRun = 0;
        int opaqueBegin = 0, opaqueEnd = 0;
    };
    // What an upright quad of a source area reads: the area's rows (from its top) and their
    // runs cut to its columns, next to each other in memory.
    struct SampledArea;
    struct SourceArea {
        std::vector<SourceRow> rows;
        std::vector<TexelRuns::Run> runs;
        // The sampled area (below) it was last drawn with, if still kept.
        mutable SampledArea* lastSampled = nullptr;
    };
    // For each queued quad, null or its source area, from the cache of the areas seen lately.
    std::vector<const SourceArea*> sourceAreas_;
    // Keyed by the texture's serial and the area's x, y, width and height.
    using SourceKey = std::tuple<uint64_t, int, int, int, int>;
    struct SourceKeyHash {
        size_t operator()(const SourceKey& key) const;
    };
    std::unordered_map<SourceKey, SourceArea, SourceKeyHash> sourceAreaCache_;
    // An upright quad's source area as the pixels it shows: each texel row of the area
    // resampled to the quad's pixel columns, and its runs in those pixels. Sprites placed on
    // whole pixels at a steady scale show the same columns frame after frame, so their rows
    // are drawn from neighbouring texels, without finding each pixel's column or mapping runs.
    struct PixelRun {
        int from = 0, to = 0;  // pixels from the quad's first one; empty ones kept, in order
        bool opaque = false;
    };
    struct SampledRow {
        uint32_t firstRun = 0, endRun = 0;
        int opaqueFrom = 0, opaqueTo = 0;  // the pixels of its longest opaque run
    };
    // Keyed by the source area, the column step and first column (16.16) and the pixel count.
    using SampledKey = std::tuple<const SourceArea*, int64_t, int64_t, int>;
    struct SampledArea {
        SampledKey key;
        std::vector<uint32_t> pixels;  // the area's rows, as many pixels each as the key says; empty until made
        std::vector<SampledRow> rows;
        std::vector<PixelRun> runs;
        unsigned long long lastUsed = 0;  // the flush that last drew with it, or first saw it
    };
    struct SampledKeyHash {
        size_t operator()(const SampledKey& key) const;
    };
    std::unordered_map<SampledKey, SampledArea, SampledKeyHash> sampledAreas_;
    size_t sampledBytes_ = 0;
    unsigned long long flushCount_ = 0;
    // For each queued quad, null or its sampled area.
    std::vector<SampledArea*> sampledFor_;
    // Which of the queued quads draw from sampled areas; made at their second sight.
    void findSampledAreas(const SDL_Surface* target);
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    // The job of the current flush
    SDL_Surface* target_ = nullptr;
    std::vector<std::pair<int, int>> jobs_;  // rows from, to of each part to draw
    int jobCount_ = 0;
    std::atomic<int> nextJob_{0};
    int busyWorkers_ = 0;
    unsigned long long generation_ = 0;
    bool stopping_ = false;
    bool thrifty_ = false;
    unsigned int activeHelpers_ = 0;  // helpers that draw the next flush
    bool reference_ = false;
    bool wide_ = false;  // AVX2 texel loops

    // The quads of each band, in order: of this flush (indices into quads_) and of the last
    // picture kept (into keptQuads_, that picture's quads).
    std::vector<std::vector<size_t>> bandQuads_;
    std::vector<std::vector<size_t>> keptBandQuads_;
    std::vector<Quad> keptQuads_;
    // The source area of each of keptQuads_ (null: none), while the cache holds them.
    std::vector<const SourceArea*> keptSourceAreas_;
    // Layers of a kept picture: per band, the first quads of its list that stayed the same
    // over two pictures (the ground, fences and houses under moving pigs) and the band's
    // pixels once they were drawn, copied back instead of drawing them again while the
    // band's list still starts with them.
    enum class LayerUse : uint8_t { None, Restore, Capture };
    std::vector<std::vector<Quad>> layerQuads_;  // empty: no layer
    std::vector<uint32_t> layerPixels_;          // target rows, width pixels each
    // For this flush, per band: how the layer is used and the queued quads it stands for
    // (those before layerEnd_ that reach the band).
    std::vector<LayerUse> layerUse_;
    std::vector<size_t> layerEnd_;
    std::vector<SDL_Rect> redrawn_;
    bool clearPending_ = false;
    uint32_t clearColor_ = 0;
    bool keep_ = false;
    // Whether the target holds the kept picture, and which target and clear colour it is.
    bool known_ = false;
    const SDL_Surface* knownTarget_ = nullptr;
    const void* knownPixels_ = nullptr;
    int knownWidth_ = 0;
    int knownHeight_ = 0;
    uint32_t knownClear_ = 0;
};

}  // namespace engine
