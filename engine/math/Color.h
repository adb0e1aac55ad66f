/*
 * Two plain colour values and the arithmetic for combining tints. Both default to opaque white,
 * which leaves another colour unchanged when multiplied with it.
 */
#pragma once
// Colours: 8-bit channels, Color3B for tints, Color4B with alpha for text and fills.
#include <cstdint>

namespace engine {

struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t rr, uint8_t gg, uint8_t bb) : r(rr), g(gg), b(bb) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    // The type is still incomplete here, so the constants are only declared; Math.cpp defines
    // them.
    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B YELLOW;
    static const Color3B GRAY;
};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t rr, uint8_t gg, uint8_t bb, uint8_t aa) : r(rr), g(gg), b(bb), a(aa) {}
    // Explicit, so a tint never silently becomes a colour with alpha; without a second argument
    // the result is opaque.
    explicit constexpr Color4B(const Color3B& c, uint8_t aa = 255) : r(c.r), g(c.g), b(c.b), a(aa) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
    // Drops the alpha without blending it into the channels.
    constexpr Color3B rgb() const { return {r, g, b}; }

    static const Color4B WHITE;
    static const Color4B BLACK;
};

// Channel-wise product of two colours scaled to 0..255 (a tint applied over a tint).
constexpr Color3B multiplyColors(const Color3B& a, const Color3B& b) {
    // The product is computed as int, so it cannot overflow eight bits, and the division
    // truncates: 200 * 128 / 255 gives 100.
    return {static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
            static_cast<uint8_t>(a.b * b.b / 255)};
}

}  // namespace engine
