#include "engine/render/sdl/SoftwareRasterizer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// AVX2 code paths, compiled for AVX2 alone and taken only where the processor has it.
#define PIGFARM_AVX2_PATHS 1
#include <immintrin.h>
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
// Sampled areas kept at most (pixels and runs), and how many areas seen once are remembered.
constexpr size_t kSampledBytes = size_t{32} << 20;
constexpr size_t kSampledAreas = 4096;
constexpr unsigned long long kSampledAreaFlushes = 240;
// The most source areas whose rows are kept between flushes.
constexpr size_t kSourceRowCacheSize = 4096;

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

// std::llround without the library call, for the texel coordinates (times 65536) met here:
// the same result, halves rounded away from zero.
inline int64_t roundToNearest(double x) {
    if (!(std::fabs(x) < 4.0e18)) return std::llround(x);
    const auto whole = static_cast<int64_t>(x);          // towards zero
    const double rest = x - static_cast<double>(whole);  // exact: x and its whole part are close
    return whole + static_cast<int64_t>(rest >= 0.5) - static_cast<int64_t>(rest <= -0.5);
}

// The pixels of a part's rows that quads drawn later paint opaque, one bit a pixel: a pixel
// they cover ends as their texel whatever lies under it, so what comes before need not draw it.
class RowCover {
public:
    void reset(int rows, int width) {
        words_ = (width + 63) / 64;
        bits_.assign(static_cast<size_t>(rows) * static_cast<size_t>(words_), 0);
    }
    // Pixels from..to-1 of a row without the covered ones at either end (empty: from == to).
    std::pair<int, int> uncovered(int row, int from, int to) const {
        const uint64_t* bits = bits_.data() + static_cast<size_t>(row) * static_cast<size_t>(words_);
        int x = from;
        while (x < to) {
            const uint64_t open = ~bits[x >> 6] & (~uint64_t{0} << (x & 63));
            if (open) {
                x = (x & ~63) + __builtin_ctzll(open);
                break;
            }
            x = (x & ~63) + 64;
        }
        if (x >= to) return {to, to};
        int last = to - 1;  // a pixel from x on is open, so this stops at x at the latest
        while (true) {
            const uint64_t open = ~bits[last >> 6] & (~uint64_t{0} >> (63 - (last & 63)));
            if (open) {
                last = (last & ~63) + 63 - __builtin_clzll(open);
                break;
            }
            last = (last & ~63) - 1;
        }
        return {x, last + 1};
    }
    // Calls f(from, to) for each stretch of pixels 0..width-1 of a row that nothing covers,
    // left to right.
    template <typename F>
    void forOpenStretches(int row, int width, const F& f) const {
        const uint64_t* bits = bits_.data() + static_cast<size_t>(row) * static_cast<size_t>(words_);
        int x = 0;
        while (x < width) {
            int word = x >> 6;
            uint64_t open = ~bits[word] & (~uint64_t{0} << (x & 63));
            while (!open && ++word < words_) open = ~bits[word];
            if (!open) return;
            const int from = word * 64 + __builtin_ctzll(open);
            if (from >= width) return;
            uint64_t covered = bits[word] & (~uint64_t{0} << (from & 63));
            while (!covered && ++word < words_) covered = bits[word];
            const int to = covered ? std::min(width, word * 64 + __builtin_ctzll(covered)) : width;
            f(from, to);
            x = to;
        }
    }
    void cover(int row, int from, int to) {
        if (from >= to) return;
        uint64_t* bits = bits_.data() + static_cast<size_t>(row) * static_cast<size_t>(words_);
        const int firstWord = from >> 6, lastWord = (to - 1) >> 6;
        for (int w = firstWord; w <= lastWord; ++w) {
            uint64_t mask = ~uint64_t{0};
            if (w == firstWord) mask &= ~uint64_t{0} << (from & 63);
            if (w == lastWord) mask &= ~uint64_t{0} >> (63 - ((to - 1) & 63));
            bits[w] |= mask;
        }
    }

private:
    std::vector<uint64_t> bits_;
    int words_ = 0;
};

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

#if defined(__SSE2__)
// The texels of pixels i..i+3, each its column's texel of the row.
inline __m128i gatherFour(const uint32_t* texelRow, const int* column, int i) {
    return _mm_set_epi32(static_cast<int>(texelRow[column[i + 3]]), static_cast<int>(texelRow[column[i + 2]]),
                         static_cast<int>(texelRow[column[i + 1]]), static_cast<int>(texelRow[column[i]]));
}
#endif

// Pixels from..to-1 of a row, each its column's texel blended over it; the row's pixels
// before `limit` are this thread's to read and write.
[[gnu::always_inline]] inline void blendTexels(uint32_t* out, const uint32_t* texelRow, const int* column, int from,
                                               int to, int limit) {
    int i = from;
#if defined(__SSE2__)
    for (; i + 4 <= to; i += 4) {
        const __m128i texels = gatherFour(texelRow, column, i);
        auto* at = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(at, blendFour(_mm_loadu_si128(at), texels));
    }
    if (i < to && i + 4 <= limit) {
        // The last one to three pixels with transparent texels after them, which leave their
        // pixels as they are: the lanes past the last pixel read its texel and are cleared
        // (no branches on how many are left).
        const int last = to - 1;
        const __m128i read = _mm_setr_epi32(static_cast<int>(texelRow[column[i]]),
                                            static_cast<int>(texelRow[column[std::min(i + 1, last)]]),
                                            static_cast<int>(texelRow[column[std::min(i + 2, last)]]), 0);
        const __m128i texels = _mm_and_si128(read, _mm_cmpgt_epi32(_mm_set1_epi32(to - i), _mm_setr_epi32(0, 1, 2, 3)));
        auto* at = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(at, blendFour(_mm_loadu_si128(at), texels));
        return;
    }
#endif
    for (; i < to; ++i) out[i] = blendTexel(out[i], texelRow[column[i]]);
}

// Pixels from..to-1 of a row, each its column's texel through the look (tinted, of some
// opacity, alpha blending) over it: paint() four pixels at a time, with the same rounding.
[[gnu::always_inline]] inline void blendTintedTexels(uint32_t* out, const uint32_t* texelRow, const int* column,
                                                     int from, int to, const Look& look) {
    int i = from;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), c128 = _mm_set1_epi16(128);
    // Blue, green, red and alpha lanes of two pixels.
    const auto r = static_cast<short>(look.r), g = static_cast<short>(look.g), b = static_cast<short>(look.b),
               a = static_cast<short>(look.alpha);
    const __m128i tint = _mm_set_epi16(a, r, g, b, a, r, g, b);
    auto mul = [&](__m128i x) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, tint), c128);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; i + 4 <= to; i += 4) {
        const __m128i texels = gatherFour(texelRow, column, i);
        const __m128i tinted =
                _mm_packus_epi16(mul(_mm_unpacklo_epi8(texels, zero)), mul(_mm_unpackhi_epi8(texels, zero)));
        auto* at = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(at, blendFour(_mm_loadu_si128(at), tinted));
    }
#endif
    for (; i < to; ++i) paint(out[i], texelRow[column[i]], look);
}

// Pixels from..to-1 of a row, each its column's texel as it is (opaque texels).
[[gnu::always_inline]] inline void copyTexels(uint32_t* __restrict out, const uint32_t* __restrict texelRow,
                                              const int* __restrict column, int from, int to) {
    int i = from;
#if defined(__SSE2__)
    if (to - from >= 4) {
        for (; i + 4 <= to; i += 4) {
            const __m128i texels = gatherFour(texelRow, column, i);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), texels);
        }
        // The last pixels with the four before the end, some of them copied again.
        if (i < to) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + to - 4), gatherFour(texelRow, column, to - 4));
        return;
    }
#endif
    for (; i < to; ++i) out[i] = texelRow[column[i]];
}

#if defined(PIGFARM_AVX2_PATHS)
// The same pixels as blendFour, copyTexels, blendTexels and blendTintedTexels, eight at a time
// (the same integer sums and rounding in 16-bit lanes); the last few pixels go through the
// four-pixel code.
[[gnu::target("avx2")]] inline __m256i gatherEight(const uint32_t* texelRow, const int* column, int i) {
    // Eight loads: the gather instruction made the frames of the window take longer (AMD EPYC).
    return _mm256_setr_epi32(static_cast<int>(texelRow[column[i]]), static_cast<int>(texelRow[column[i + 1]]),
                             static_cast<int>(texelRow[column[i + 2]]), static_cast<int>(texelRow[column[i + 3]]),
                             static_cast<int>(texelRow[column[i + 4]]), static_cast<int>(texelRow[column[i + 5]]),
                             static_cast<int>(texelRow[column[i + 6]]), static_cast<int>(texelRow[column[i + 7]]));
}

// Eight texels from a row of pixels already sampled (a quad's own columns) or through the
// pixels' columns.
template <bool Contiguous>
[[gnu::target("avx2")]] inline __m256i loadEight(const uint32_t* texelRow, const int* column, int i) {
    if constexpr (Contiguous) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texelRow + i));
    } else {
        return gatherEight(texelRow, column, i);
    }
}

[[gnu::target("avx2")]] inline __m256i mulEight(__m256i x, __m256i y) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

[[gnu::target("avx2")]] inline __m256i blendEight(__m256i dst, __m256i texels) {
    const __m256i zero = _mm256_setzero_si256(), c255 = _mm256_set1_epi16(255);
    const __m256i source = _mm256_or_si256(texels, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    __m256i alpha = _mm256_srli_epi32(texels, 24);
    alpha = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
    // Unpacking and packing work within each 128-bit half, so the pixels come back in order.
    const __m256i alphaLo = _mm256_unpacklo_epi32(alpha, alpha), alphaHi = _mm256_unpackhi_epi32(alpha, alpha);
    const __m256i lo = _mm256_add_epi16(mulEight(_mm256_unpacklo_epi8(source, zero), alphaLo),
                                        mulEight(_mm256_unpacklo_epi8(dst, zero), _mm256_sub_epi16(c255, alphaLo)));
    const __m256i hi = _mm256_add_epi16(mulEight(_mm256_unpackhi_epi8(source, zero), alphaHi),
                                        mulEight(_mm256_unpackhi_epi8(dst, zero), _mm256_sub_epi16(c255, alphaHi)));
    return _mm256_packus_epi16(lo, hi);
}

[[gnu::target("avx2")]] inline void copyTexelsWide(uint32_t* __restrict out, const uint32_t* __restrict texelRow,
                                                   const int* __restrict column, int from, int to) {
    if (to - from < 8) {
        copyTexels(out, texelRow, column, from, to);
        return;
    }
    int i = from;
    for (; i + 8 <= to; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), gatherEight(texelRow, column, i));
    if (i < to) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + to - 8), gatherEight(texelRow, column, to - 8));
}

// The texels of pixels i..to-1 (one to eight of them), transparent ones in the lanes after:
// those lanes read the last pixel's texel and are cleared (no branches on how many are left).
[[gnu::target("avx2")]] inline __m256i gatherLast(const uint32_t* texelRow, const int* column, int i, int to) {
    const int last = to - 1;
    const __m256i read = _mm256_setr_epi32(static_cast<int>(texelRow[column[i]]),
                                           static_cast<int>(texelRow[column[std::min(i + 1, last)]]),
                                           static_cast<int>(texelRow[column[std::min(i + 2, last)]]),
                                           static_cast<int>(texelRow[column[std::min(i + 3, last)]]),
                                           static_cast<int>(texelRow[column[std::min(i + 4, last)]]),
                                           static_cast<int>(texelRow[column[std::min(i + 5, last)]]),
                                           static_cast<int>(texelRow[column[std::min(i + 6, last)]]),
                                           static_cast<int>(texelRow[column[std::min(i + 7, last)]]));
    return _mm256_and_si256(read,
                            _mm256_cmpgt_epi32(_mm256_set1_epi32(to - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}

template <bool Contiguous>
[[gnu::target("avx2")]] inline __m256i loadLast(const uint32_t* texelRow, const int* column, int i, int to) {
    if constexpr (Contiguous) {
        // Only the lanes before `to` are read.
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(to - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        return _mm256_maskload_epi32(reinterpret_cast<const int*>(texelRow + i), lanes);
    } else {
        return gatherLast(texelRow, column, i, to);
    }
}

// Eight texels through the tint (blue, green, red and alpha lanes) over the pixels at `out`.
[[gnu::target("avx2")]] inline void blendTintedEight(uint32_t* out, __m256i texels, __m256i tint) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i tinted = _mm256_packus_epi16(mulEight(_mm256_unpacklo_epi8(texels, zero), tint),
                                               mulEight(_mm256_unpackhi_epi8(texels, zero), tint));
    auto* at = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(at, blendEight(_mm256_loadu_si256(at), tinted));
}

// The row's pixels before `limit` are this thread's to read and write: the last pixels are
// blended eight at a time where the eight stay before it.
template <bool Contiguous>
[[gnu::target("avx2")]] inline void blendTexelsWide(uint32_t* out, const uint32_t* texelRow, const int* column,
                                                    int from, int to, int limit) {
    int i = from;
    for (; i + 8 <= to; i += 8) {
        auto* at = reinterpret_cast<__m256i*>(out + i);
        _mm256_storeu_si256(at, blendEight(_mm256_loadu_si256(at), loadEight<Contiguous>(texelRow, column, i)));
    }
    if (i < to && i + 8 <= limit) {
        auto* at = reinterpret_cast<__m256i*>(out + i);
        _mm256_storeu_si256(at, blendEight(_mm256_loadu_si256(at), loadLast<Contiguous>(texelRow, column, i, to)));
        return;
    }
    blendTexels(out, texelRow, column, i, to, limit);
}

template <bool Contiguous>
[[gnu::target("avx2")]] inline void blendTintedTexelsWide(uint32_t* out, const uint32_t* texelRow, const int* column,
                                                          int from, int to, int limit, const Look& look) {
    int i = from;
    const auto r = static_cast<short>(look.r), g = static_cast<short>(look.g), b = static_cast<short>(look.b),
               a = static_cast<short>(look.alpha);
    const __m256i tint = _mm256_setr_epi16(b, g, r, a, b, g, r, a, b, g, r, a, b, g, r, a);
    for (; i + 8 <= to; i += 8) blendTintedEight(out + i, loadEight<Contiguous>(texelRow, column, i), tint);
    if (i < to && i + 8 <= limit) {
        // Transparent texels stay transparent through the tint: their pixels stay as they are.
        blendTintedEight(out + i, loadLast<Contiguous>(texelRow, column, i, to), tint);
        return;
    }
    blendTintedTexels(out, texelRow, column, i, to, look);
}
#endif

// Whether this processor runs the AVX2 paths.
bool processorHasAvx2() {
#if defined(PIGFARM_AVX2_PATHS)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

// copyTexels, blendTexels and blendTintedTexels, eight pixels at a time when `wide`; when
// `contiguous`, texelRow holds the pixels' texels side by side (column counts 0, 1, 2, ...).
inline void copyRun(bool wide, bool contiguous, uint32_t* out, const uint32_t* texelRow, const int* column, int from,
                    int to) {
    if (contiguous) {
        std::copy(texelRow + from, texelRow + to, out + from);
        return;
    }
#if defined(PIGFARM_AVX2_PATHS)
    if (wide) return copyTexelsWide(out, texelRow, column, from, to);
#endif
    copyTexels(out, texelRow, column, from, to);
}

inline void blendRun(bool wide, bool contiguous, uint32_t* out, const uint32_t* texelRow, const int* column, int from,
                     int to, int limit) {
#if defined(PIGFARM_AVX2_PATHS)
    if (wide) {
        return contiguous ? blendTexelsWide<true>(out, texelRow, column, from, to, limit)
                          : blendTexelsWide<false>(out, texelRow, column, from, to, limit);
    }
#endif
    blendTexels(out, texelRow, column, from, to, limit);
}

inline void blendTintedRun(bool wide, bool contiguous, uint32_t* out, const uint32_t* texelRow, const int* column,
                           int from, int to, int limit, const Look& look) {
#if defined(PIGFARM_AVX2_PATHS)
    if (wide) {
        return contiguous ? blendTintedTexelsWide<true>(out, texelRow, column, from, to, limit, look)
                          : blendTintedTexelsWide<false>(out, texelRow, column, from, to, limit, look);
    }
#endif
    blendTintedTexels(out, texelRow, column, from, to, look);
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
// unit square covers (0 <= v < 1), each only within visible(y) (from, to).
template <typename Visible>
void fillUpright(uint8_t* pixels, int pitch, const SoftwareRasterizer::Quad& q, const Look& look, int first, int count,
                 int top, int bottom, const Visible& visible) {
    const uint32_t color = 0xFF000000u | (uint32_t{q.r} << 16) | (uint32_t{q.g} << 8) | q.bl;
    // One colour at one opacity: the source's share of every pixel is the same.
    const uint32_t ta = q.alpha;
    const uint32_t srcRb = mul255Pair(color & 0x00FF00FFu, ta), srcAg = (ta << 16) | mul255(q.g, ta);
    for (int y = top; y < bottom; ++y) {
        const double v = q.d * (y + 0.5) + q.ty;
        if (v < 0.0 || v >= 1.0) continue;
        const std::pair<int, int> shown = visible(y);
        const int from = std::max(first, shown.first), to = std::min(first + count, shown.second);
        if (from >= to) continue;
        uint32_t* out = reinterpret_cast<uint32_t*>(pixels + y * pitch);
        if (look.additive) {
            for (int i = from; i < to; ++i) paint(out[i], 0xFFFFFFFFu, look);
        } else if (ta == 255) {
            std::fill(out + from, out + to, color);
        } else {
            int i = from;
#if defined(__SSE2__)
            // blendShares four pixels at a time: the same products and rounding in 16-bit lanes,
            // the sums limited to 255 by the packing.
            const auto share = [&](uint32_t c) { return static_cast<short>(mul255(c, ta)); };
            const __m128i source = _mm_set_epi16(static_cast<short>(ta), share(q.r), share(q.g), share(q.bl),
                                                 static_cast<short>(ta), share(q.r), share(q.g), share(q.bl));
            const __m128i inv = _mm_set1_epi16(static_cast<short>(255 - ta)), c128 = _mm_set1_epi16(128);
            const __m128i zero = _mm_setzero_si128();
            auto over = [&](__m128i d) {
                const __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, inv), c128);
                return _mm_add_epi16(source, _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8));
            };
            for (; i + 4 <= to; i += 4) {
                auto* at = reinterpret_cast<__m128i*>(out + i);
                const __m128i d = _mm_loadu_si128(at);
                _mm_storeu_si128(at,
                                 _mm_packus_epi16(over(_mm_unpacklo_epi8(d, zero)), over(_mm_unpackhi_epi8(d, zero))));
            }
#endif
            for (; i < to; ++i) out[i] = blendShares(out[i], srcRb, srcAg, 255 - ta);
        }
    }
}

// The texel column of each of an upright quad's pixels first..first+count-1 (the same in
// every row) and, unless `ahead` is null, for its runs where the pixels showing texel columns
// c.. start: with rising columns (du >= 0) those from ahead[c - uMin] on (uMin <= c <= uMax
// + 1), with falling ones those before it.
void uprightColumns(double u0, double a, int first, int count, int64_t du, int uMin, int uMax, int* columns,
                    int* ahead) {
    const int64_t start = roundToNearest((u0 + a * (first + 0.5)) * 65536.0);
    int i = 0;
#if defined(__SSE2__)
    // Four at a time in 32 bits where every step stays in their range (texel columns below
    // 16384: the same results as the 64-bit sums).
    constexpr int64_t kRange = int64_t{1} << 30;
    const int64_t end = start + du * count;
    if (count >= 4 && start > -kRange && start < kRange && end > -kRange && end < kRange && du > -kRange / 4 &&
        du < kRange / 4) {
        const auto s = static_cast<int>(start), d = static_cast<int>(du);
        __m128i u = _mm_setr_epi32(s, s + d, s + 2 * d, s + 3 * d);
        const __m128i step = _mm_set1_epi32(4 * d), lo = _mm_set1_epi32(uMin), hi = _mm_set1_epi32(uMax);
        for (; i + 4 <= count; i += 4, u = _mm_add_epi32(u, step)) {
            __m128i c = _mm_srai_epi32(u, 16);
            const __m128i above = _mm_cmpgt_epi32(c, lo);
            c = _mm_or_si128(_mm_and_si128(above, c), _mm_andnot_si128(above, lo));
            const __m128i below = _mm_cmplt_epi32(c, hi);
            c = _mm_or_si128(_mm_and_si128(below, c), _mm_andnot_si128(below, hi));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + i), c);
        }
    }
#endif
    for (int64_t u = start + du * i; i < count; ++i, u += du)
        columns[i] = std::min(uMax, std::max(uMin, static_cast<int>(u >> 16)));
    if (!ahead) return;
    // Pixel i shows column (start + i * du) >> 16 before clamping, so with rising columns the
    // first pixel showing c or more is ceil((c * 65536 - start) / du), with falling ones the
    // first showing less than c is floor((start - c * 65536) / -du) + 1: both step through c
    // by one division's quotient and remainder.
    int* at = ahead;
    if (du == 0) {
        const int shown = count > 0 ? columns[0] : uMin;
        for (int c = uMin; c <= uMax + 1; ++c) at[c - uMin] = c <= shown ? 0 : count;
        return;
    }
    const int64_t step = du > 0 ? du : -du;
    const int64_t wholeSteps = 65536 / step, partSteps = 65536 % step;
    // n = quotient * step - remainder (0 <= remainder < step) for c = uMin + 1, rising;
    // n = quotient * step + remainder for falling columns.
    const int64_t n = du > 0 ? (int64_t{uMin + 1} << 16) - start : start - (int64_t{uMin + 1} << 16);
    int64_t quotient = n >= 0 ? n / step : -((-n) / step);
    int64_t remainder = n - quotient * step;
    if (du > 0) {
        // ceil: n = quotient * step - remainder.
        if (remainder > 0) ++quotient;
        remainder = quotient * step - n;
        at[0] = 0;
        for (int c = uMin + 1; c <= uMax; ++c) {
            at[c - uMin] = static_cast<int>(std::min<int64_t>(count, std::max<int64_t>(0, quotient)));
            // n grows by 65536 = wholeSteps * step + partSteps.
            quotient += wholeSteps;
            remainder -= partSteps;
            if (remainder < 0) {
                remainder += step;
                ++quotient;
            }
        }
        at[uMax + 1 - uMin] = count;
    } else {
        // floor: n = quotient * step + remainder.
        if (remainder < 0) {
            --quotient;
            remainder += step;
        }
        at[0] = count;
        for (int c = uMin + 1; c <= uMax; ++c) {
            at[c - uMin] = static_cast<int>(std::min<int64_t>(count, std::max<int64_t>(0, quotient + 1)));
            // n shrinks by 65536.
            quotient -= wholeSteps;
            remainder -= partSteps;
            if (remainder < 0) {
                remainder += step;
                --quotient;
            }
        }
        at[uMax + 1 - uMin] = 0;
    }
}

// The texel row shown by each of the rows top..top+count-1 of an upright quad whose texel row
// coordinate is v = d * (y + 0.5) + ty, rounded in 16.16 fixed point as the texel-by-texel
// drawing does: vMin..vMax, or -1 where v lies outside vLo..vHi.
void uprightTexelRows(double d, double ty, double vLo, double vHi, int vMin, int vMax, int top, int count, int* rows) {
    for (int i = 0; i < count; ++i) {
        const double v0 = d * (top + i + 0.5) + ty;
        rows[i] = v0 < vLo || v0 >= vHi
                          ? -1
                          : std::min(vMax, std::max(vMin, static_cast<int>(roundToNearest(v0 * 65536.0) >> 16)));
    }
}

#if defined(PIGFARM_AVX2_PATHS)
// uprightTexelRows four rows at a time, in the same double sums. Rows inside vLo..vHi have
// coordinates far below 2^31, so the rounding needs no 64-bit integers: the whole part, one
// up or down for a rest of at least a half, then divided by 65536 and rounded down (the shift).
[[gnu::target("avx2")]] inline void uprightTexelRowsWide(double d, double ty, double vLo, double vHi, int vMin,
                                                         int vMax, int top, int count, int* rows) {
    int i = 0;
    // Finite coordinates only (the comparisons treat NaN as the plain code does not).
    if (std::fabs(d) < 1e300 && std::fabs(ty) < 1e300 && std::fabs(vLo) < 1e9 && std::fabs(vHi) < 1e9) {
        const __m256d vd = _mm256_set1_pd(d), vty = _mm256_set1_pd(ty), lo = _mm256_set1_pd(vLo),
                      hi = _mm256_set1_pd(vHi);
        const __m256d half = _mm256_set1_pd(0.5), minusHalf = _mm256_set1_pd(-0.5), one = _mm256_set1_pd(1.0);
        const __m256d fixed = _mm256_set1_pd(65536.0), unfixed = _mm256_set1_pd(1.0 / 65536.0);
        const __m256d rowMin = _mm256_set1_pd(vMin), rowMax = _mm256_set1_pd(vMax);
        const __m256i lowHalves = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
        for (; i + 4 <= count; i += 4) {
            const __m128i y = _mm_add_epi32(_mm_set1_epi32(top + i), _mm_setr_epi32(0, 1, 2, 3));
            const __m256d v0 = _mm256_add_pd(_mm256_mul_pd(vd, _mm256_add_pd(_mm256_cvtepi32_pd(y), half)), vty);
            const __m256d x = _mm256_mul_pd(v0, fixed);
            __m256d whole = _mm256_round_pd(x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
            const __m256d rest = _mm256_sub_pd(x, whole);
            whole = _mm256_add_pd(whole, _mm256_and_pd(_mm256_cmp_pd(rest, half, _CMP_GE_OQ), one));
            whole = _mm256_sub_pd(whole, _mm256_and_pd(_mm256_cmp_pd(rest, minusHalf, _CMP_LE_OQ), one));
            __m256d row = _mm256_floor_pd(_mm256_mul_pd(whole, unfixed));
            row = _mm256_min_pd(rowMax, _mm256_max_pd(rowMin, row));
            const __m256d outside = _mm256_or_pd(_mm256_cmp_pd(v0, lo, _CMP_LT_OQ), _mm256_cmp_pd(v0, hi, _CMP_GE_OQ));
            const __m128i outsideRows =
                    _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(outside), lowHalves));
            const __m128i shown = _mm_or_si128(_mm256_cvttpd_epi32(row), outsideRows);  // -1 outside
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + i), shown);
        }
    }
    uprightTexelRows(d, ty, vLo, vHi, vMin, vMax, top + i, count - i, rows + i);
}
#endif

// uprightTexelRows, four rows at a time when `wide`.
inline void uprightTexelRowsRun(bool wide, double d, double ty, double vLo, double vHi, int vMin, int vMax, int top,
                                int count, int* rows) {
#if defined(PIGFARM_AVX2_PATHS)
    if (wide) return uprightTexelRowsWide(d, ty, vLo, vHi, vMin, vMax, top, count, rows);
#endif
    uprightTexelRows(d, ty, vLo, vHi, vMin, vMax, top, count, rows);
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

}  // namespace

unsigned int SoftwareRasterizer::defaultHelperThreads() {
    unsigned int cores = std::thread::hardware_concurrency();
    if (cores <= 1) return 0;
    return std::min(kMaxHelpers, cores - 1);
}

SoftwareRasterizer::SoftwareRasterizer(unsigned int helperThreads)
    : activeHelpers_(helperThreads), wide_(processorHasAvx2()) {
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

void SoftwareRasterizer::setPortableCode(bool portable) { wide_ = !portable && processorHasAvx2(); }

bool SoftwareRasterizer::hasWideCode() { return processorHasAvx2(); }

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
    bandQuads_.resize(static_cast<size_t>(count));
    for (std::vector<size_t>& band : bandQuads_) band.clear();
    for (size_t k = 0; k < quads_.size(); ++k) {
        const Quad& q = quads_[k];
        const int first = std::max(0, q.bounds.y) / kBandHeight;
        const int last = std::min(target->h - 1, q.bounds.y + q.bounds.h - 1) / kBandHeight;
        for (int band = first; band <= last; ++band) bandQuads_[static_cast<size_t>(band)].push_back(k);
    }
    // A new picture over the kept one of the same target and clear colour redraws only the
    // bands whose quads changed.
    const bool compare = keep_ && known_ && clearPending_ && target == knownTarget_ && target->pixels == knownPixels_ &&
                         target->w == knownWidth_ && target->h == knownHeight_ && clearColor_ == knownClear_ &&
                         keptBandQuads_.size() == bandQuads_.size();
    redrawn_.clear();
    jobs_.clear();
    // Layers hold pixels of this target under this clear colour.
    if (!compare || reference_) layerQuads_.clear();
    layerQuads_.resize(static_cast<size_t>(count));
    layerUse_.assign(static_cast<size_t>(count), LayerUse::None);
    layerEnd_.assign(static_cast<size_t>(count), 0);
    if (keep_) layerPixels_.resize(static_cast<size_t>(target->w) * static_cast<size_t>(target->h));
    for (int band = 0; band < count; ++band) {
        const size_t i = static_cast<size_t>(band);
        const std::vector<size_t>& now = bandQuads_[i];
        // How many of the band's first quads are the first of `size` others, quad(j) the j-th.
        auto sameStart = [&](size_t size, const auto& quad) {
            size_t same = 0;
            while (same < size && same < now.size() && sameQuad(quad(same), quads_[now[same]])) ++same;
            return same;
        };
        const std::vector<size_t>* kept = compare ? &keptBandQuads_[i] : nullptr;
        auto keptQuad = [&](size_t j) -> const Quad& { return keptQuads_[(*kept)[j]]; };
        if (kept && kept->size() == now.size() && sameStart(kept->size(), keptQuad) == now.size()) continue;
        if (compare && !reference_) {
            // The band's layer, if its quads still start with the layer's; else a new layer
            // of the first quads the last picture had too, copied when they are drawn.
            const std::vector<Quad>& layer = layerQuads_[i];
            if (!layer.empty() &&
                sameStart(layer.size(), [&](size_t j) -> const Quad& { return layer[j]; }) == layer.size()) {
                layerUse_[i] = LayerUse::Restore;
            } else {
                const size_t same = sameStart(kept->size(), keptQuad);
                layerQuads_[i].clear();
                for (size_t j = 0; j < same; ++j) layerQuads_[i].push_back(quads_[now[j]]);
                if (same > 0) layerUse_[i] = LayerUse::Capture;
            }
            if (layerUse_[i] != LayerUse::None) layerEnd_[i] = bandQuads_[i][layerQuads_[i].size() - 1] + 1;
        }
        const int top = band * kBandHeight, height = std::min(kBandHeight, target->h - top);
        if (!redrawn_.empty() && redrawn_.back().y + redrawn_.back().h == top) {
            redrawn_.back().h += height;
        } else {
            redrawn_.push_back(SDL_Rect{0, top, target->w, height});
        }
        // Neighbouring bands are drawn together, up to a job's height when helpers share
        // the work: each quad's set-up (its columns, what covers it) is then shared by more rows.
        if (!jobs_.empty() && jobs_.back().second == top &&
            (activeHelpers_ == 0 || jobs_.back().second - jobs_.back().first < kJobRows)) {
            jobs_.back().second = top + height;
        } else {
            jobs_.emplace_back(top, top + height);
        }
    }
}

size_t SoftwareRasterizer::SourceKeyHash::operator()(const SourceKey& key) const {
    // The fields mixed by multiplying with odd constants: one lookup a quad, in a table
    // rather than a tree, whose every level missed the cache.
    uint64_t h = std::get<0>(key) * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<uint64_t>(static_cast<uint32_t>(std::get<1>(key))) << 32 |
          static_cast<uint32_t>(std::get<2>(key))) *
         0xC2B2AE3D27D4EB4Full;
    h ^= (static_cast<uint64_t>(static_cast<uint32_t>(std::get<3>(key))) << 32 |
          static_cast<uint32_t>(std::get<4>(key))) *
         0x165667B19E3779F9ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

void SoftwareRasterizer::findSourceRows() {
    // Textures come and go (each text drawn is one): the rows of ones long gone are let go.
    if (sourceAreaCache_.size() > kSourceRowCacheSize) {
        sourceAreaCache_.clear();
        keptSourceAreas_.clear();
        // Sampled areas name the source areas just let go.
        sampledAreas_.clear();
        sampledBytes_ = 0;
    }
    sourceAreas_.assign(quads_.size(), nullptr);
    if (reference_) return;
    for (size_t k = 0; k < quads_.size(); ++k) {
        const Quad& q = quads_[k];
        if (!q.texture || !q.runs || q.b != 0.0 || q.c != 0.0 || q.source.w <= 0 || q.source.h <= 0) continue;
        // Most quads show the area the last picture's quad in their place did (a pig keeps
        // its frame for a few frames): that area without a lookup.
        if (k < keptSourceAreas_.size() && keptSourceAreas_[k]) {
            const Quad& last = keptQuads_[k];
            if (last.runs == q.runs && last.textureSerial == q.textureSerial && last.source.x == q.source.x &&
                last.source.y == q.source.y && last.source.w == q.source.w && last.source.h == q.source.h) {
                sourceAreas_[k] = keptSourceAreas_[k];
                continue;
            }
        }
        const auto [entry, added] = sourceAreaCache_.try_emplace(
                std::make_tuple(q.textureSerial, q.source.x, q.source.y, q.source.w, q.source.h));
        SourceArea& area = entry->second;
        if (added) {
            const int uMin = q.source.x, uEnd = q.source.x + q.source.w;
            area.rows.resize(static_cast<size_t>(q.source.h));
            for (int r = 0; r < q.source.h; ++r) {
                // Rows outside the texture are drawn from its nearest row.
                const int iv = std::min(q.runs->getHeight() - 1, std::max(0, q.source.y + r));
                SourceRow& row = area.rows[static_cast<size_t>(r)];
                const TexelRuns::Run* run = q.runs->rowBegin(iv);
                const TexelRuns::Run* end = q.runs->rowEnd(iv);
                while (run != end && run->end <= uMin) ++run;
                row.firstRun = static_cast<uint32_t>(area.runs.size());
                for (; run != end && run->begin < uEnd; ++run) {
                    const int begin = std::max(run->begin, uMin), stop = std::min(run->end, uEnd);
                    area.runs.push_back(TexelRuns::Run{begin, stop, run->opaque});
                    if (run->opaque && stop - begin > row.opaqueEnd - row.opaqueBegin) {
                        row.opaqueBegin = begin;
                        row.opaqueEnd = stop;
                    }
                }
                row.endRun = static_cast<uint32_t>(area.runs.size());
            }
        }
        sourceAreas_[k] = &area;
    }
}

size_t SoftwareRasterizer::SampledKeyHash::operator()(const SampledKey& key) const {
    uint64_t h = reinterpret_cast<uintptr_t>(std::get<0>(key)) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(std::get<1>(key)) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<uint64_t>(std::get<2>(key)) * 0x165667B19E3779F9ull;
    h ^= static_cast<uint64_t>(static_cast<uint32_t>(std::get<3>(key))) * 0x27D4EB2F165667C5ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

void SoftwareRasterizer::findSampledAreas(const SDL_Surface* target) {
    ++flushCount_;
    sampledFor_.assign(quads_.size(), nullptr);
    if (reference_) return;
    // Areas not drawn with for a while go first (those seen once soon, made ones after a few
    // seconds: an animation's frames come back); all of them if that is not enough.
    if (sampledAreas_.size() > kSampledAreas || sampledBytes_ > kSampledBytes) {
        for (auto it = sampledAreas_.begin(); it != sampledAreas_.end();) {
            if (it->second.lastUsed + (it->second.pixels.empty() ? 2 : kSampledAreaFlushes) < flushCount_) {
                const SourceArea* area = std::get<0>(it->first);
                if (area->lastSampled == &it->second) area->lastSampled = nullptr;
                sampledBytes_ -= it->second.pixels.size() * sizeof(uint32_t) +
                                 it->second.runs.size() * sizeof(PixelRun) +
                                 it->second.rows.size() * sizeof(SampledRow);
                it = sampledAreas_.erase(it);
            } else {
                ++it;
            }
        }
        if (sampledAreas_.size() > kSampledAreas || sampledBytes_ > kSampledBytes) {
            for (auto& [sourceKey, area] : sourceAreaCache_) area.lastSampled = nullptr;
            sampledAreas_.clear();
            sampledBytes_ = 0;
        }
    }
    thread_local std::vector<int> columns;
    for (size_t k = 0; k < quads_.size(); ++k) {
        const SourceArea* area = sourceAreas_[k];
        if (!area) continue;
        const Quad& q = quads_[k];
        // The pixels and columns drawRows finds for it (u0 is tx: an upright quad has c == 0).
        int first = std::max(0, q.bounds.x), end = std::min(target->w, q.bounds.x + q.bounds.w);
        const double u0 = q.tx;
        solveSpan(u0, q.a, q.source.x, q.source.x + q.source.w, first, end);
        if (first >= end) continue;
        const int count = end - first;
        const int64_t du = roundToNearest(q.a * 65536.0);
        const int64_t start = roundToNearest((u0 + q.a * (first + 0.5)) * 65536.0);
        const SampledKey key{area, du, start, count};
        // Sprites of one frame at one scale share their area: the one it was last drawn
        // with, without a lookup.
        if (area->lastSampled && area->lastSampled->key == key) {
            area->lastSampled->lastUsed = flushCount_;
            sampledFor_[k] = area->lastSampled;
            continue;
        }
        const auto [entry, added] = sampledAreas_.try_emplace(key);
        SampledArea& sampled = entry->second;
        if (sampled.pixels.empty()) {
            // Made for the second picture in a row that shows it: a sprite growing or
            // pulsing shows new columns every frame.
            const bool lastPicture = !added && sampled.lastUsed + 1 == flushCount_;
            if (!lastPicture) {
                sampled.lastUsed = flushCount_;
                continue;
            }
            const int uMin = q.source.x, uMax = q.source.x + q.source.w - 1, vMin = q.source.y;
            columns.resize(static_cast<size_t>(count + uMax - uMin + 2));
            uprightColumns(u0, q.a, first, count, du, uMin, uMax, columns.data(), columns.data() + count);
            const int* ahead = columns.data() + count;
            sampled.key = key;
            sampled.pixels.resize(static_cast<size_t>(count) * area->rows.size());
            sampled.rows.resize(area->rows.size());
            const auto* texels = static_cast<const uint8_t*>(q.texture->pixels);
            for (size_t r = 0; r < area->rows.size(); ++r) {
                // The texel row the area's runs were read from; pixels outside the runs stay
                // transparent, as the texels there are.
                const int iv = std::min(q.runs->getHeight() - 1, std::max(0, vMin + static_cast<int>(r)));
                const auto* texelRow = reinterpret_cast<const uint32_t*>(texels + iv * q.texture->pitch);
                uint32_t* out = sampled.pixels.data() + r * static_cast<size_t>(count);
                const SourceRow& row = area->rows[r];
                SampledRow& shown = sampled.rows[r];
                shown.firstRun = static_cast<uint32_t>(sampled.runs.size());
                for (uint32_t j = row.firstRun; j < row.endRun; ++j) {
                    const TexelRuns::Run& run = area->runs[j];
                    const PixelRun mapped{ahead[(du >= 0 ? run.begin : run.end) - uMin],
                                          ahead[(du >= 0 ? run.end : run.begin) - uMin], run.opaque};
                    sampled.runs.push_back(mapped);
                    for (int i = std::max(0, mapped.from); i < std::min(count, mapped.to); ++i)
                        out[i] = texelRow[columns[static_cast<size_t>(i)]];
                }
                shown.endRun = static_cast<uint32_t>(sampled.runs.size());
                if (row.opaqueBegin < row.opaqueEnd) {
                    shown.opaqueFrom = ahead[(du >= 0 ? row.opaqueBegin : row.opaqueEnd) - uMin];
                    shown.opaqueTo = ahead[(du >= 0 ? row.opaqueEnd : row.opaqueBegin) - uMin];
                }
            }
            sampledBytes_ += sampled.pixels.size() * sizeof(uint32_t) + sampled.runs.size() * sizeof(PixelRun) +
                             sampled.rows.size() * sizeof(SampledRow);
        }
        sampled.lastUsed = flushCount_;
        sampledFor_[k] = &sampled;
        area->lastSampled = &sampled;
    }
}

void SoftwareRasterizer::flush(SDL_Surface* target) {
    if (!target || (quads_.empty() && !clearPending_)) {
        quads_.clear();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    sortIntoBands(target);
    findSourceRows();
    findSampledAreas(target);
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
    // The picture is known when this flush drew all of it (a new picture, every band).
    if (keep_ && clearPending_) {
        keptBandQuads_.swap(bandQuads_);
        keptQuads_.swap(quads_);
        keptSourceAreas_.swap(sourceAreas_);
        known_ = true;
        knownTarget_ = target;
        knownPixels_ = target->pixels;
        knownWidth_ = target->w;
        knownHeight_ = target->h;
        knownClear_ = clearColor_;
    } else {
        known_ = false;
    }
    quads_.clear();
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

template <bool Wide>
[[gnu::always_inline]] inline void SoftwareRasterizer::drawRowsWith(int bandTop, int bandBottom) {
    SDL_Surface* target = target_;
    auto* pixels = static_cast<uint8_t*>(target->pixels);
    constexpr bool wide = Wide;
    // The texel columns and run starts of upright quads (uprightColumns): those worked out
    // while finding what covers what are kept for the drawing.
    thread_local std::vector<int> columnArena;
    thread_local std::vector<size_t> columnStart;
    constexpr size_t kNoColumns = ~size_t{0};
    // The quads that reach these rows, and for each of its rows the pixels not covered by
    // the opaque texels of quads drawn after it (from, to; the quad's bounds when drawing
    // the reference).
    thread_local std::vector<size_t> reaching;
    thread_local std::vector<size_t> visibleStart;
    thread_local std::vector<std::pair<int, int>> visible;
    // For each row of an upright textured quad (indexed as `visible`), the texel row it shows,
    // or -1 where the row lies outside the source area: found once for both passes.
    thread_local std::vector<int> texelRows;
    thread_local RowCover cover;
    reaching.clear();
    visibleStart.clear();
    size_t rows = 0;
    // Whether quad k is part of the layer of band `band` (restored: not drawn; captured:
    // drawn whole, as the layer must hold all of it).
    auto inLayer = [&](size_t k, int band) {
        return layerUse_[static_cast<size_t>(band)] != LayerUse::None && k < layerEnd_[static_cast<size_t>(band)];
    };
    auto restored = [&](size_t k, int band) {
        return layerUse_[static_cast<size_t>(band)] == LayerUse::Restore && k < layerEnd_[static_cast<size_t>(band)];
    };
    for (size_t k = 0; k < quads_.size(); ++k) {
        const SDL_Rect& b = quads_[k].bounds;
        const int top = std::max(bandTop, b.y), bottom = std::min(bandBottom, b.y + b.h);
        bool drawn = false;
        for (int band = top / kBandHeight; top < bottom && band <= (bottom - 1) / kBandHeight && !drawn; ++band)
            drawn = !restored(k, band);
        if (drawn && std::max(0, b.x) < std::min(target->w, b.x + b.w)) {
            reaching.push_back(k);
            visibleStart.push_back(rows);
            rows += static_cast<size_t>(bottom - top);
        }
    }
    const bool culled = !reference_;
    if (culled) {
        // Last quad first: a quad's visible pixels are those the quads after it leave open.
        // These only grow: what they held is written again before it is read.
        if (visible.size() < rows) visible.resize(rows);
        if (texelRows.size() < rows) texelRows.resize(rows);
        size_t columnsUsed = 0;
        cover.reset(bandBottom - bandTop, target->w);
        columnStart.assign(reaching.size(), kNoColumns);
        for (size_t n = reaching.size(); n-- > 0;) {
            const Quad& q = quads_[reaching[n]];
            const int top = std::max(bandTop, q.bounds.y), bottom = std::min(bandBottom, q.bounds.y + q.bounds.h);
            const int left = std::max(0, q.bounds.x), right = std::min(target->w, q.bounds.x + q.bounds.w);
            std::pair<int, int>* open = visible.data() + visibleStart[n];
            for (int y = top; y < bottom; ++y) open[y - top] = cover.uncovered(y - bandTop, left, right);
            if (q.b != 0.0 || q.c != 0.0) continue;
            const bool solid = q.texture == nullptr;
            int* texelRow = texelRows.data() + visibleStart[n];
            if (!solid) {
                const double vLo = q.source.y, vHi = q.source.y + q.source.h;
                const int vMin = q.source.y, vMax = q.source.y + q.source.h - 1;
                uprightTexelRowsRun(wide, q.d, q.ty, vLo, vHi, vMin, vMax, top, bottom - top, texelRow);
            }
            // What it paints opaque whatever lies under it: the longest opaque run of each
            // texel row of an upright quad at full opacity (tinted or not, alpha blending),
            // the whole of an upright opaque solid quad; not in the bands whose layer stands
            // for it, where it is not drawn.
            bool restoredSomewhere = false;
            for (int band = top / kBandHeight; band <= (bottom - 1) / kBandHeight; ++band)
                restoredSomewhere |= restored(reaching[n], band);
            auto drawnIn = [&](int y) { return !restoredSomewhere || !restored(reaching[n], y / kBandHeight); };
            const SourceArea* area = sourceAreas_[reaching[n]];
            if (q.alpha != 255 || q.additive || (!solid && area == nullptr)) continue;
            const double u0 = q.c * (top + 0.5) + q.tx;
            int first = left, end = right;
            solveSpan(u0, q.a, solid ? 0.0 : q.source.x, solid ? 1.0 : q.source.x + q.source.w, first, end);
            if (first >= end) continue;
            const double vLo = solid ? 0.0 : q.source.y, vHi = solid ? 1.0 : q.source.y + q.source.h;
            if (solid) {
                for (int y = top; y < bottom; ++y) {
                    const double v = q.d * (y + 0.5) + q.ty;
                    if (v >= vLo && v < vHi && drawnIn(y)) cover.cover(y - bandTop, first, end);
                }
                continue;
            }
            const int uMin = q.source.x, uMax = q.source.x + q.source.w - 1;
            const int vMin = q.source.y;
            if (const SampledArea* sampled = sampledFor_[reaching[n]]) {
                for (int y = top; y < bottom; ++y) {
                    const int iv = texelRow[y - top];
                    if (iv < 0 || !drawnIn(y)) continue;
                    const SampledRow& row = sampled->rows[static_cast<size_t>(iv - vMin)];
                    cover.cover(y - bandTop, first + row.opaqueFrom, first + row.opaqueTo);
                }
                continue;
            }
            const int64_t du = roundToNearest(q.a * 65536.0);
            columnStart[n] = columnsUsed;
            columnsUsed += static_cast<size_t>(end - first + uMax - uMin + 2);
            if (columnArena.size() < columnsUsed) columnArena.resize(columnsUsed * 2);
            int* column = columnArena.data() + columnStart[n];
            int* ahead = column + (end - first);
            uprightColumns(u0, q.a, first, end - first, du, uMin, uMax, column, ahead);
            for (int y = top; y < bottom; ++y) {
                const int iv = texelRow[y - top];
                if (iv < 0 || !drawnIn(y)) continue;
                const SourceRow& row = area->rows[static_cast<size_t>(iv - vMin)];
                if (row.opaqueBegin >= row.opaqueEnd) continue;
                const int from = ahead[(du >= 0 ? row.opaqueBegin : row.opaqueEnd) - uMin];
                const int to = ahead[(du >= 0 ? row.opaqueEnd : row.opaqueBegin) - uMin];
                cover.cover(y - bandTop, first + from, first + to);
            }
        }
    }

    const size_t width = static_cast<size_t>(target->w);
    if (clearPending_) {
        // The clear colour under the quads or the band's layer, where the quads leave
        // anything of it to see (but all of it under a layer being captured).
        for (int y = bandTop; y < bandBottom; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(pixels + y * target->pitch);
            const LayerUse use = layerUse_[static_cast<size_t>(y / kBandHeight)];
            if (use == LayerUse::Capture || !culled) {
                std::fill(row, row + width, clearColor_);
                continue;
            }
            const uint32_t* layer = layerPixels_.data() + static_cast<size_t>(y) * width;
            cover.forOpenStretches(y - bandTop, target->w, [&](int from, int to) {
                if (use == LayerUse::Restore) {
                    std::copy(layer + from, layer + to, row + from);
                } else {
                    std::fill(row + from, row + to, clearColor_);
                }
            });
        }
    }
    // Bands whose layer is copied once its quads are drawn, by the quad that follows them.
    thread_local std::vector<std::pair<size_t, int>> captures;
    captures.clear();
    for (int band = bandTop / kBandHeight; band <= (bandBottom - 1) / kBandHeight; ++band)
        if (layerUse_[static_cast<size_t>(band)] == LayerUse::Capture)
            captures.emplace_back(layerEnd_[static_cast<size_t>(band)], band);
    std::sort(captures.begin(), captures.end());
    size_t captured = 0;
    auto captureUpTo = [&](size_t k) {
        for (; captured < captures.size() && captures[captured].first <= k; ++captured) {
            const int top = std::max(bandTop, captures[captured].second * kBandHeight);
            const int bottom = std::min(bandBottom, top + kBandHeight);
            for (int y = top; y < bottom; ++y)
                std::copy_n(reinterpret_cast<const uint32_t*>(pixels + y * target->pitch), width,
                            layerPixels_.data() + static_cast<size_t>(y) * width);
        }
    };

    for (size_t n = 0; n < reaching.size(); ++n) {
        const size_t k = reaching[n];
        captureUpTo(k);
        const Quad& q = quads_[k];
        const int top = std::max(bandTop, q.bounds.y);
        const int bottom = std::min(bandBottom, q.bounds.y + q.bounds.h);
        const int left = std::max(0, q.bounds.x);
        const int right = std::min(target->w, q.bounds.x + q.bounds.w);
        const std::pair<int, int>* shown = culled ? visible.data() + visibleStart[n] : nullptr;
        const SourceArea* area = sourceAreas_[reaching[n]];
        // Whether some band of its rows has it in its layer (the ground and what stays on it).
        bool layered = false;
        for (int band = top / kBandHeight; band <= (bottom - 1) / kBandHeight; ++band) layered |= inLayer(k, band);
        auto visibleIn = [&](int y) {
            if (layered && inLayer(k, y / kBandHeight))
                return restored(k, y / kBandHeight) ? std::pair<int, int>(left, left)
                                                    : std::pair<int, int>(left, right);
            return shown ? shown[y - top] : std::pair<int, int>(left, right);
        };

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
        const int64_t du = roundToNearest(q.a * 65536.0);
        const int64_t dv = roundToNearest(q.b * 65536.0);

        if (q.b == 0.0 && q.c == 0.0 && !reference_) {
            // Upright (scaled and flipped, not turned): u depends on x only and v on y only,
            // so every row covers the same pixels with the same texel columns.
            const double u0 = q.c * (top + 0.5) + q.tx;
            int first = left, end = right;
            solveSpan(u0, q.a, uLo, uHi, first, end);
            if (first >= end) continue;
            const int count = end - first;
            if (solid) {
                fillUpright(pixels, target->pitch, q, look, first, count, top, bottom, visibleIn);
                continue;
            }
            const int* column;
            const int* ahead;
            const SampledArea* sampled = sampledFor_[k];
            if (sampled) {
                // Its rows hold each pixel's texel: the columns count up from 0.
                thread_local std::vector<int> identity;
                if (identity.size() < static_cast<size_t>(count)) {
                    identity.resize(static_cast<size_t>(count));
                    std::iota(identity.begin(), identity.end(), 0);
                }
                column = identity.data();
                ahead = nullptr;
            } else if (columnStart[n] != kNoColumns) {
                column = columnArena.data() + columnStart[n];
                ahead = column + count;
            } else {
                thread_local std::vector<int> columns;
                columns.resize(static_cast<size_t>(count + uMax - uMin + 2));
                uprightColumns(u0, q.a, first, count, du, uMin, uMax, columns.data(),
                               area ? columns.data() + count : nullptr);
                column = columns.data();
                ahead = column + count;
            }
            // (The shortcuts are left out only for the reference, which finds no cover either.)
            const int* rowTexels = texelRows.data() + visibleStart[n];
            for (int y = top; y < bottom; ++y) {
                const int iv = rowTexels[y - top];
                if (iv < 0) continue;
                // The pixels lo..hi-1 (from `first`) of the row that stay visible.
                const std::pair<int, int> open = visibleIn(y);
                const int lo = std::max(0, open.first - first), hi = std::min(count, open.second - first);
                if (lo >= hi) continue;
                uint32_t* out = reinterpret_cast<uint32_t*>(pixels + y * target->pitch) + first;
                const size_t areaRow = static_cast<size_t>(iv - vMin);
                const auto* texelRow = sampled ? sampled->pixels.data() + areaRow * static_cast<size_t>(count)
                                               : reinterpret_cast<const uint32_t*>(texels + iv * pitch);
                if (!area) {
                    drawTexels(out, texelRow, column, lo, hi, look);
                    continue;
                }
                // Only the pixels whose texels fall in the row's visible runs of the source:
                // run j covers pixels runFrom(j)..runTo(j)-1 (from `first`) before clipping.
                const SourceRow& row = area->rows[areaRow];
                const TexelRuns::Run* run = area->runs.data() + row.firstRun;
                const PixelRun* mapped = sampled ? sampled->runs.data() + sampled->rows[areaRow].firstRun : nullptr;
                const uint32_t runCount = row.endRun - row.firstRun;
                auto runFrom = [&](uint32_t j) {
                    return mapped ? mapped[j].from : ahead[(du >= 0 ? run[j].begin : run[j].end) - uMin];
                };
                auto runTo = [&](uint32_t j) {
                    return mapped ? mapped[j].to : ahead[(du >= 0 ? run[j].end : run[j].begin) - uMin];
                };
                const bool contiguous = sampled != nullptr;
                if (look.plain) {
                    // Long opaque runs are copied; everything between them, transparent gaps
                    // included, is blended in one sweep (transparent texels leave their
                    // pixels as they are), which costs less than telling short runs apart.
                    int pendingFrom = 0, pendingTo = 0;
                    for (uint32_t j = 0; j < runCount; ++j) {
                        const int from = std::max(lo, runFrom(j));
                        const int to = std::min(hi, runTo(j));
                        if (from >= to) {
                            // Runs come left to right (right to left when mirrored): the rest
                            // lies beyond the visible pixels.
                            if (du >= 0 ? from >= hi : to <= lo) break;
                            continue;
                        }
                        if (run[j].opaque && to - from >= kCopiedRun) {
                            if (pendingFrom < pendingTo)
                                blendRun(wide, contiguous, out, texelRow, column, pendingFrom, pendingTo,
                                         target->w - first);
                            pendingFrom = pendingTo = 0;
                            copyRun(wide, contiguous, out, texelRow, column, from, to);
                        } else if (pendingFrom < pendingTo) {
                            pendingFrom = std::min(pendingFrom, from);
                            pendingTo = std::max(pendingTo, to);
                        } else {
                            pendingFrom = from;
                            pendingTo = to;
                        }
                    }
                    if (pendingFrom < pendingTo)
                        blendRun(wide, contiguous, out, texelRow, column, pendingFrom, pendingTo, target->w - first);
                    continue;
                }
                for (uint32_t j = 0; j < runCount; ++j) {
                    const int from = std::max(lo, runFrom(j));
                    const int to = std::min(hi, runTo(j));
                    if (look.additive) {
                        for (int i = from; i < to; ++i) paint(out[i], texelRow[column[i]], look);
                    } else {
                        blendTintedRun(wide, contiguous, out, texelRow, column, from, to, target->w - first, look);
                    }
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
            // The texel coordinates step from the row's first pixel, whichever pixels are shown.
            const std::pair<int, int> open = visibleIn(y);
            const int from = std::max(first, open.first), to = std::min(end, open.second);
            if (from >= to) continue;
            auto* row = reinterpret_cast<uint32_t*>(pixels + y * target->pitch);
            int64_t u = roundToNearest((u0 + q.a * (first + 0.5)) * 65536.0) + du * (from - first);
            int64_t v = roundToNearest((v0 + q.b * (first + 0.5)) * 65536.0) + dv * (from - first);
            // Quads that are only sheared along x read one texel row per pixel row.
            const uint32_t* texelRow = nullptr;
            if (!solid && dv == 0) {
                int iv = std::min(vMax, std::max(vMin, static_cast<int>(v >> 16)));
                texelRow = reinterpret_cast<const uint32_t*>(texels + iv * pitch);
            }
            for (int x = from; x < to; ++x, u += du, v += dv) {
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
    captureUpTo(quads_.size());
}

#if defined(PIGFARM_AVX2_PATHS)
// The whole of drawRows compiled for AVX2, its eight-pixel loops inlined.
[[gnu::target("avx2")]] void SoftwareRasterizer::drawRowsWide(int top, int bottom) { drawRowsWith<true>(top, bottom); }
#endif

void SoftwareRasterizer::drawRows(int top, int bottom) {
#if defined(PIGFARM_AVX2_PATHS)
    if (wide_) {
        drawRowsWide(top, bottom);
        return;
    }
#endif
    drawRowsWith<false>(top, bottom);
}

}  // namespace engine
