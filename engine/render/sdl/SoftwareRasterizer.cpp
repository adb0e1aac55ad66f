#include "engine/render/sdl/SoftwareRasterizer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Rows of the bands that a kept picture redraws or keeps, and the most rows drawn as one job.
constexpr int kBandHeight = 32;
constexpr int kJobRows = 128;
constexpr unsigned int kMaxHelpers = 7;
// Thrifty helpers: a frame that takes longer than this (seconds) to draw gets another helper
// for the next.
constexpr double kLongDraw = 0.006;
// Opaque runs of at least this many pixels are copied rather than blended with their
// neighbours.
constexpr int kCopiedRun = 8;

// x * y / 255 rounded, for 8-bit channels.
inline uint32_t mul255(uint32_t x, uint32_t y) {
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// mul255 in both 8-bit channels of x at bits 0..7 and 16..23 at once (the rounding is the
// same: no lane carries into the other).
inline uint32_t mul255Pair(uint32_t x, uint32_t y) {
    const uint32_t t = x * y + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Both lanes of a sum of two lane values (at most 510 each) limited to 255.
inline uint32_t saturatePair(uint32_t x) { return (x | (((x & 0x01000100u) >> 8) * 0xFFu)) & 0x00FF00FFu; }

// blendOver with the source's share already worked out: `srcRb` and `srcAg` are the red and
// blue, alpha and green lanes of c * ta / 255 (alpha: ta), `inv` is 255 - ta.
inline uint32_t blendShares(uint32_t dst, uint32_t srcRb, uint32_t srcAg, uint32_t inv) {
    const uint32_t outRb = saturatePair(srcRb + mul255Pair(dst & 0x00FF00FFu, inv));
    const uint32_t outAg = saturatePair(srcAg + mul255Pair((dst >> 8) & 0x00FF00FFu, inv));
    return (outAg << 8) | outRb;
}

// A source colour of opacity `ta` (its channels at 0..255, straight) over `dst`: each
// channel is c * ta / 255 + d * (255 - ta) / 255, the alpha ta + da * (255 - ta) / 255,
// rounded and limited to 255. `rb` holds red and blue at bits 16 and 0, `g` the green.
inline uint32_t blendOver(uint32_t dst, uint32_t rb, uint32_t g, uint32_t ta) {
    return blendShares(dst, mul255Pair(rb, ta), (ta << 16) | mul255(g, ta), 255 - ta);
}

// The pixels x (from `first`, before `end`) of a row where lo <= u0 + k * (x + 0.5) < hi.
void solveSpan(double u0, double k, double lo, double hi, int& first, int& end) {
    if (std::fabs(k) < 1e-12) {
        if (u0 < lo || u0 >= hi) end = first;  // the whole row is outside
        return;
    }
    double x1 = (lo - u0) / k - 0.5;
    double x2 = (hi - u0) / k - 0.5;
    if (k < 0) std::swap(x1, x2);
    // Inside for x1 <= x < x2 (k > 0) or x1 < x <= x2 (k < 0); rounding is forgiven by the
    // clamping of texel indices in the loop.
    double from = std::ceil(x1 - 1e-9);
    double to = std::ceil(x2 - 1e-9);
    if (from > first) first = static_cast<int>(std::min(from, 1e9));
    if (to < end) end = static_cast<int>(std::max(to, -1e9));
}

// How a quad's texels reach the picture: modulation colour, opacity, blending; `plain` when
// the texels are copied as they are (white, opaque, alpha blending).
struct Look {
    uint32_t r, g, b, alpha;
    bool additive;
    bool plain;
};

// One texel (straight alpha) through the look onto the pixel `dst`.
[[gnu::always_inline]] inline void paint(uint32_t& dst, uint32_t texel, const Look& look) {
    uint32_t ta = texel >> 24;
    if (ta == 0) return;
    uint32_t sr = (texel >> 16) & 0xFF, sg = (texel >> 8) & 0xFF, sb = texel & 0xFF;
    if (!look.plain) {
        ta = mul255(ta, look.alpha);
        if (ta == 0) return;
        sr = mul255(sr, look.r);
        sg = mul255(sg, look.g);
        sb = mul255(sb, look.b);
    }
    if (look.additive) {
        uint32_t dr = std::min(255u, ((dst >> 16) & 0xFF) + mul255(sr, ta));
        uint32_t dg = std::min(255u, ((dst >> 8) & 0xFF) + mul255(sg, ta));
        uint32_t db = std::min(255u, (dst & 0xFF) + mul255(sb, ta));
        dst = (dst & 0xFF000000u) | (dr << 16) | (dg << 8) | db;
    } else if (ta == 255) {
        dst = 0xFF000000u | (sr << 16) | (sg << 8) | sb;
    } else {
        dst = blendOver(dst, (sr << 16) | sb, sg, ta);
    }
}

// A texel with straight alpha, as it is, over `dst` (exact for opaque and transparent
// texels too, without a test).
inline uint32_t blendTexel(uint32_t dst, uint32_t texel) {
    const uint32_t ta = texel >> 24;
    return blendOver(dst, texel & 0x00FF00FFu, (texel >> 8) & 0xFF, ta);
}

#if defined(__SSE2__)
// blendTexel for four pixels at once, in 16-bit lanes with the same rounding; the alpha lane
// is the source's alpha through the same sum (its "colour" taken as 255).
inline __m128i blendFour(__m128i dst, __m128i texels) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c128 = _mm_set1_epi16(128), c255 = _mm_set1_epi16(255);
    const __m128i source = _mm_or_si128(texels, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    __m128i alpha = _mm_srli_epi32(texels, 24);
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));  // both 16-bit halves of each pixel
    const __m128i alphaLo = _mm_unpacklo_epi32(alpha, alpha), alphaHi = _mm_unpackhi_epi32(alpha, alpha);
    auto mul = [&](__m128i x, __m128i y) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), c128);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    const __m128i lo = _mm_add_epi16(mul(_mm_unpacklo_epi8(source, zero), alphaLo),
                                     mul(_mm_unpacklo_epi8(dst, zero), _mm_sub_epi16(c255, alphaLo)));
    const __m128i hi = _mm_add_epi16(mul(_mm_unpackhi_epi8(source, zero), alphaHi),
                                     mul(_mm_unpackhi_epi8(dst, zero), _mm_sub_epi16(c255, alphaHi)));
    return _mm_packus_epi16(lo, hi);  // limits each sum to 255
}
#endif

// Pixels from..to-1 of a row, each its column's texel blended over it.
inline void blendTexels(uint32_t* out, const uint32_t* texelRow, const int* column, int from, int to) {
    int i = from;
#if defined(__SSE2__)
    for (; i + 4 <= to; i += 4) {
        const __m128i texels =
                _mm_set_epi32(static_cast<int>(texelRow[column[i + 3]]), static_cast<int>(texelRow[column[i + 2]]),
                              static_cast<int>(texelRow[column[i + 1]]), static_cast<int>(texelRow[column[i]]));
        auto* at = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(at, blendFour(_mm_loadu_si128(at), texels));
    }
#endif
    for (; i < to; ++i) out[i] = blendTexel(out[i], texelRow[column[i]]);
}

// A texel with straight alpha, as it is, over `dst`.
[[gnu::always_inline]] inline void paintPlain(uint32_t& dst, uint32_t texel) {
    const uint32_t ta = texel >> 24;
    if (ta == 255) {
        dst = texel;
    } else if (ta != 0) {
        dst = blendOver(dst, texel & 0x00FF00FFu, (texel >> 8) & 0xFF, ta);
    }
}

// Pixels from..to-1 of a row, each showing its column of the texel row.
[[gnu::always_inline]] inline void drawTexels(uint32_t* out, const uint32_t* texelRow, const int* column, int from,
                                              int to, const Look& look) {
    if (look.plain) {
        for (int i = from; i < to; ++i) paintPlain(out[i], texelRow[column[i]]);
    } else {
        for (int i = from; i < to; ++i) paint(out[i], texelRow[column[i]], look);
    }
}

// The rows top..bottom-1 of an upright solid quad, pixels first..first+count-1, that its
// unit square covers (0 <= v < 1).
void fillUpright(uint8_t* pixels, int pitch, const SoftwareRasterizer::Quad& q, const Look& look, int first, int count,
                 int top, int bottom) {
    const uint32_t color = 0xFF000000u | (uint32_t{q.r} << 16) | (uint32_t{q.g} << 8) | q.bl;
    // One colour at one opacity: the source's share of every pixel is the same.
    const uint32_t ta = q.alpha;
    const uint32_t srcRb = mul255Pair(color & 0x00FF00FFu, ta), srcAg = (ta << 16) | mul255(q.g, ta);
    for (int y = top; y < bottom; ++y) {
        const double v = q.d * (y + 0.5) + q.ty;
        if (v < 0.0 || v >= 1.0) continue;
        uint32_t* out = reinterpret_cast<uint32_t*>(pixels + y * pitch) + first;
        if (look.additive) {
            for (int i = 0; i < count; ++i) paint(out[i], 0xFFFFFFFFu, look);
        } else if (ta == 255) {
            std::fill(out, out + count, color);
        } else {
            for (int i = 0; i < count; ++i) out[i] = blendShares(out[i], srcRb, srcAg, 255 - ta);
        }
    }
}

// Whether two quads draw the same pixels: every field alike, and the texture's content known
// by its runs' serial (a texture without runs is never known to be the same).
bool sameQuad(const SoftwareRasterizer::Quad& x, const SoftwareRasterizer::Quad& y) {
    return x.texture == y.texture && x.runs == y.runs && x.textureSerial == y.textureSerial &&
           (x.texture == nullptr || x.textureSerial != 0) && x.source.x == y.source.x && x.source.y == y.source.y &&
           x.source.w == y.source.w && x.source.h == y.source.h && x.a == y.a && x.b == y.b && x.c == y.c &&
           x.d == y.d && x.tx == y.tx && x.ty == y.ty && x.bounds.x == y.bounds.x && x.bounds.y == y.bounds.y &&
           x.bounds.w == y.bounds.w && x.bounds.h == y.bounds.h && x.r == y.r && x.g == y.g && x.bl == y.bl &&
           x.alpha == y.alpha && x.additive == y.additive;
}

bool sameQuads(const std::vector<SoftwareRasterizer::Quad>& x, const std::vector<SoftwareRasterizer::Quad>& y) {
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (!sameQuad(x[i], y[i])) return false;
    return true;
}

}  // namespace

unsigned int SoftwareRasterizer::defaultHelperThreads() {
    unsigned int cores = std::thread::hardware_concurrency();
    if (cores <= 1) return 0;
    return std::min(kMaxHelpers, cores - 1);
}

SoftwareRasterizer::SoftwareRasterizer(unsigned int helperThreads) : activeHelpers_(helperThreads) {
    for (unsigned int i = 0; i < helperThreads; ++i) {
        workers_.emplace_back([this, i] { workerLoop(i); });
    }
}

void SoftwareRasterizer::setThriftyHelpers(bool thrifty) {
    std::lock_guard<std::mutex> lock(mutex_);
    thrifty_ = thrifty;
    activeHelpers_ = thrifty ? 0 : static_cast<unsigned int>(workers_.size());
}

SoftwareRasterizer::~SoftwareRasterizer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void SoftwareRasterizer::add(const Quad& quad) {
    if (quad.bounds.w <= 0 || quad.bounds.h <= 0 || quad.alpha == 0) {
        return;
    }
    quads_.push_back(quad);
    quads_.back().textureSerial = quad.runs ? quad.runs->getSerial() : 0;
}

void SoftwareRasterizer::clearOnFlush(uint32_t color) {
    clearPending_ = true;
    clearColor_ = color;
}

void SoftwareRasterizer::setKeepPicture(bool keep) {
    keep_ = keep;
    known_ = false;
}

void SoftwareRasterizer::sortIntoBands(const SDL_Surface* target) {
    const int count = (target->h + kBandHeight - 1) / kBandHeight;
    bands_.resize(static_cast<size_t>(count));
    for (std::vector<Quad>& band : bands_) band.clear();
    for (const Quad& q : quads_) {
        const int first = std::max(0, q.bounds.y) / kBandHeight;
        const int last = std::min(target->h - 1, q.bounds.y + q.bounds.h - 1) / kBandHeight;
        for (int band = first; band <= last; ++band) bands_[static_cast<size_t>(band)].push_back(q);
    }
    // A new picture over the kept one of the same target and clear colour redraws only the
    // bands whose quads changed.
    const bool compare = keep_ && known_ && clearPending_ && target == knownTarget_ && target->pixels == knownPixels_ &&
                         target->w == knownWidth_ && target->h == knownHeight_ && clearColor_ == knownClear_ &&
                         keptBands_.size() == bands_.size();
    redrawn_.clear();
    jobs_.clear();
    for (int band = 0; band < count; ++band) {
        const size_t i = static_cast<size_t>(band);
        if (compare && sameQuads(bands_[i], keptBands_[i])) continue;
        const int top = band * kBandHeight, height = std::min(kBandHeight, target->h - top);
        if (!redrawn_.empty() && redrawn_.back().y + redrawn_.back().h == top) {
            redrawn_.back().h += height;
        } else {
            redrawn_.push_back(SDL_Rect{0, top, target->w, height});
        }
        // Neighbouring bands are drawn together, up to a job's height: each quad's set-up
        // (its columns) is then shared by more rows.
        if (!jobs_.empty() && jobs_.back().second == top && jobs_.back().second - jobs_.back().first < kJobRows) {
            jobs_.back().second = top + height;
        } else {
            jobs_.emplace_back(top, top + height);
        }
    }
}

void SoftwareRasterizer::flush(SDL_Surface* target) {
    if (!target || (quads_.empty() && !clearPending_)) {
        quads_.clear();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    sortIntoBands(target);
    SDL_LockSurface(target);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        target_ = target;
        jobCount_ = static_cast<int>(jobs_.size());
        nextJob_.store(0);
        busyWorkers_ = static_cast<int>(activeHelpers_);
        ++generation_;
    }
    if (activeHelpers_ > 0) wake_.notify_all();
    for (int job = nextJob_.fetch_add(1); job < jobCount_; job = nextJob_.fetch_add(1)) {
        drawRows(jobs_[static_cast<size_t>(job)].first, jobs_[static_cast<size_t>(job)].second);
    }
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return busyWorkers_ == 0; });
        target_ = nullptr;
    }
    SDL_UnlockSurface(target);
    quads_.clear();
    // The picture is known when this flush drew all of it (a new picture, every band).
    if (keep_ && clearPending_) {
        keptBands_.swap(bands_);
        known_ = true;
        knownTarget_ = target;
        knownPixels_ = target->pixels;
        knownWidth_ = target->w;
        knownHeight_ = target->h;
        knownClear_ = clearColor_;
    } else {
        known_ = false;
    }
    clearPending_ = false;
    if (thrifty_) {
        // A long frame gets another helper for the next; one that a thread fewer would still
        // draw well within the limit, one fewer.
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::lock_guard<std::mutex> lock(mutex_);
        if (took > kLongDraw && activeHelpers_ < workers_.size()) {
            ++activeHelpers_;
        } else if (activeHelpers_ > 0 && took * (activeHelpers_ + 1) < 0.75 * kLongDraw * activeHelpers_) {
            --activeHelpers_;
        }
    }
}

void SoftwareRasterizer::workerLoop(unsigned int index) {
    unsigned long long seen = 0;
    while (true) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Helpers beyond the ones in use sit the frame out.
            wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && index < activeHelpers_); });
            if (stopping_) return;
            seen = generation_;
        }
        for (int job = nextJob_.fetch_add(1); job < jobCount_; job = nextJob_.fetch_add(1)) {
            drawRows(jobs_[static_cast<size_t>(job)].first, jobs_[static_cast<size_t>(job)].second);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (--busyWorkers_ == 0) done_.notify_all();
        }
    }
}

void SoftwareRasterizer::drawRows(int bandTop, int bandBottom) {
    SDL_Surface* target = target_;
    auto* pixels = static_cast<uint8_t*>(target->pixels);
    if (clearPending_) {
        for (int y = bandTop; y < bandBottom; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(pixels + y * target->pitch);
            std::fill(row, row + target->w, clearColor_);
        }
    }
    // The texel column of each pixel of an upright quad's rows (the same in every row).
    thread_local std::vector<int> columns;
    thread_local std::vector<int> ahead;

    for (const Quad& q : quads_) {
        const int top = std::max(bandTop, q.bounds.y);
        const int bottom = std::min(bandBottom, q.bounds.y + q.bounds.h);
        if (top >= bottom) continue;
        const int left = std::max(0, q.bounds.x);
        const int right = std::min(target->w, q.bounds.x + q.bounds.w);
        if (left >= right) continue;

        const bool solid = q.texture == nullptr;
        const double uLo = solid ? 0.0 : q.source.x, uHi = solid ? 1.0 : q.source.x + q.source.w;
        const double vLo = solid ? 0.0 : q.source.y, vHi = solid ? 1.0 : q.source.y + q.source.h;
        const Look look{q.r,     q.g,        q.bl,
                        q.alpha, q.additive, q.r == 255 && q.g == 255 && q.bl == 255 && q.alpha == 255 && !q.additive};
        const uint8_t* texels = solid ? nullptr : static_cast<const uint8_t*>(q.texture->pixels);
        const int pitch = solid ? 0 : q.texture->pitch;
        const int uMin = solid ? 0 : q.source.x, uMax = solid ? 0 : q.source.x + q.source.w - 1;
        const int vMin = solid ? 0 : q.source.y, vMax = solid ? 0 : q.source.y + q.source.h - 1;
        // Solid quads are white texels through the quad's colour and opacity.
        const uint32_t solidColor = 0xFFFFFFFFu;
        // Fixed point 16.16 steps along the row.
        const int64_t du = static_cast<int64_t>(std::llround(q.a * 65536.0));
        const int64_t dv = static_cast<int64_t>(std::llround(q.b * 65536.0));

        if (q.b == 0.0 && q.c == 0.0 && !reference_) {
            // Upright (scaled and flipped, not turned): u depends on x only and v on y only,
            // so every row covers the same pixels with the same texel columns.
            const double u0 = q.c * (top + 0.5) + q.tx;
            int first = left, end = right;
            solveSpan(u0, q.a, uLo, uHi, first, end);
            if (first >= end) continue;
            const int count = end - first;
            if (solid) {
                fillUpright(pixels, target->pitch, q, look, first, count, top, bottom);
                continue;
            }
            columns.resize(static_cast<size_t>(count));
            int64_t u = static_cast<int64_t>(std::llround((u0 + q.a * (first + 0.5)) * 65536.0));
            for (int i = 0; i < count; ++i, u += du)
                columns[static_cast<size_t>(i)] = std::min(uMax, std::max(uMin, static_cast<int>(u >> 16)));
            const int* column = columns.data();
            if (q.runs) {
                // The pixels showing texel columns c..: with rising columns (du >= 0) those
                // from ahead[c - uMin] on, with falling ones those before it.
                ahead.resize(static_cast<size_t>(uMax - uMin + 2));
                int i = 0;
                if (du >= 0) {
                    for (int c = uMin; c <= uMax + 1; ++c) {
                        while (i < count && column[i] < c) ++i;
                        ahead[static_cast<size_t>(c - uMin)] = i;
                    }
                } else {
                    for (int c = uMax + 1; c >= uMin; --c) {
                        while (i < count && column[i] >= c) ++i;
                        ahead[static_cast<size_t>(c - uMin)] = i;
                    }
                }
            }
            for (int y = top; y < bottom; ++y) {
                const double v0 = q.d * (y + 0.5) + q.ty;
                if (v0 < vLo || v0 >= vHi) continue;
                uint32_t* out = reinterpret_cast<uint32_t*>(pixels + y * target->pitch) + first;
                const int64_t v = static_cast<int64_t>(std::llround((v0 + q.b * (first + 0.5)) * 65536.0));
                const int iv = std::min(vMax, std::max(vMin, static_cast<int>(v >> 16)));
                const auto* texelRow = reinterpret_cast<const uint32_t*>(texels + iv * pitch);
                if (!q.runs) {
                    drawTexels(out, texelRow, column, 0, count, look);
                    continue;
                }
                // Only the pixels whose texels fall in the row's visible runs of the source.
                const TexelRuns::Run* run =
                        std::partition_point(q.runs->rowBegin(iv), q.runs->rowEnd(iv),
                                             [&](const TexelRuns::Run& r) { return r.end <= uMin; });
                const TexelRuns::Run* last = q.runs->rowEnd(iv);
                if (look.plain) {
                    // Long opaque runs are copied; everything between them, transparent gaps
                    // included, is blended in one sweep (transparent texels leave their
                    // pixels as they are), which costs less than telling short runs apart.
                    int pendingFrom = 0, pendingTo = 0;
                    for (; run != last && run->begin <= uMax; ++run) {
                        const int begin = std::max(run->begin, uMin), end = std::min(run->end, uMax + 1);
                        const int from = ahead[static_cast<size_t>((du >= 0 ? begin : end) - uMin)];
                        const int to = ahead[static_cast<size_t>((du >= 0 ? end : begin) - uMin)];
                        if (from >= to) continue;
                        if (run->opaque && to - from >= kCopiedRun) {
                            if (pendingFrom < pendingTo) blendTexels(out, texelRow, column, pendingFrom, pendingTo);
                            pendingFrom = pendingTo = 0;
                            for (int i = from; i < to; ++i) out[i] = texelRow[column[i]];
                        } else if (pendingFrom < pendingTo) {
                            // Runs come left to right (right to left when mirrored).
                            pendingFrom = std::min(pendingFrom, from);
                            pendingTo = std::max(pendingTo, to);
                        } else {
                            pendingFrom = from;
                            pendingTo = to;
                        }
                    }
                    if (pendingFrom < pendingTo) blendTexels(out, texelRow, column, pendingFrom, pendingTo);
                    continue;
                }
                for (; run != last && run->begin <= uMax; ++run) {
                    const int begin = std::max(run->begin, uMin), end = std::min(run->end, uMax + 1);
                    const int from = ahead[static_cast<size_t>((du >= 0 ? begin : end) - uMin)];
                    const int to = ahead[static_cast<size_t>((du >= 0 ? end : begin) - uMin)];
                    for (int i = from; i < to; ++i) paint(out[i], texelRow[column[i]], look);
                }
            }
            continue;
        }

        for (int y = top; y < bottom; ++y) {
            const double py = y + 0.5;
            const double u0 = q.c * py + q.tx;
            const double v0 = q.d * py + q.ty;
            int first = left, end = right;
            solveSpan(u0, q.a, uLo, uHi, first, end);
            solveSpan(v0, q.b, vLo, vHi, first, end);
            if (first >= end) continue;
            auto* row = reinterpret_cast<uint32_t*>(pixels + y * target->pitch);
            int64_t u = static_cast<int64_t>(std::llround((u0 + q.a * (first + 0.5)) * 65536.0));
            int64_t v = static_cast<int64_t>(std::llround((v0 + q.b * (first + 0.5)) * 65536.0));
            // Quads that are only sheared along x read one texel row per pixel row.
            const uint32_t* texelRow = nullptr;
            if (!solid && dv == 0) {
                int iv = std::min(vMax, std::max(vMin, static_cast<int>(v >> 16)));
                texelRow = reinterpret_cast<const uint32_t*>(texels + iv * pitch);
            }
            for (int x = first; x < end; ++x, u += du, v += dv) {
                uint32_t texel;
                if (solid) {
                    texel = solidColor;
                } else if (texelRow) {
                    texel = texelRow[std::min(uMax, std::max(uMin, static_cast<int>(u >> 16)))];
                } else {
                    int iu = std::min(uMax, std::max(uMin, static_cast<int>(u >> 16)));
                    int iv = std::min(vMax, std::max(vMin, static_cast<int>(v >> 16)));
                    texel = reinterpret_cast<const uint32_t*>(texels + iv * pitch)[iu];
                }
                paint(row[x], texel, look);
            }
        }
    }
}

}  // namespace engine
