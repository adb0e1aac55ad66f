#pragma once
// How each of the 50 pig kinds looks: colour, body pattern, drawn features, emoji props and
// size. One row per kind, in kind order; the painter reads nothing else.

#include "apps/artgen/PixelOps.h"

#include <array>

namespace artgen {

constexpr int kPigKinds = 50;

// Where on the pig a prop sits; each view (front, side, back) maps these to a point.
enum class Spot { Head, Eyes, Cheek, Neck, Hand, Above, Back, Belly };

// Which views show a prop or feature.
enum Views : unsigned { kFront = 1, kSide = 2, kBack = 4, kAllViews = 7, kNotBack = 3 };

struct Prop {
    char32_t emoji = 0;  // 0 = no prop
    Spot spot = Spot::Head;
    double size = 0.4;  // share of the pig's box
    double degrees = 0;
    unsigned views = kAllViews;
    double dx = 0, dy = 0;  // nudge in box units
};

enum class Pattern { None, Spots, Stripes, Bands, Belly, Split, Scales, Rivets, Stars, Stitches };

// Drawn features, combined as bits.
enum Feature : unsigned {
    kHalo = 1u << 0,
    kWings = 1u << 1,
    kHorns = 1u << 2,
    kCape = 1u << 3,
    kSpikyHair = 1u << 4,
    kMohawk = 1u << 5,
    kPompadour = 1u << 6,
    kTusks = 1u << 7,
    kCatEars = 1u << 8,
    kBearEars = 1u << 9,
    kHeadband = 1u << 10,
    kTiara = 1u << 11,
    kDevilTail = 1u << 12,
    kAura = 1u << 13,
    kTrio = 1u << 14,
    kGold = 1u << 15,
    kSilver = 1u << 16,
    kGhost = 1u << 17,
    kSparkle = 1u << 18,
    kScarf = 1u << 19,
    kCheeks = 1u << 20,
    kCorpsePaint = 1u << 21,
    kBoarFace = 1u << 22,
};

struct PigKind {
    const char* name;  // the kind's name in the game's tables (used on share cards)
    Recolour colour;   // skin colour change from the plain pink pig
    double size;       // share of the frame the pig fills (0.7 .. 1.0)
    Pattern pattern;
    unsigned patternColour;  // 0xRRGGBB
    unsigned features;       // Feature bits
    unsigned featureColour;  // colour of hair, horns, cape, aura ... (0xRRGGBB)
    std::array<Prop, 2> props;
};

const PigKind& pigKind(int kind);

}  // namespace artgen
