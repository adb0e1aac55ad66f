/*
 * Holds the table that turns a pig kind's number into its look, and the checked lookup that reads
 * it. A row carries data only: the painter fetches it through pigKind and decides what a spot,
 * pattern or feature bit means in each view. The size column is scaled once more by 0.8 in
 * paintPig, so the plain pig's 0.84 becomes a box of 0.672 of the picture. One feature colour
 * serves the whole row, so row 13 gives its spiky hair and its aura the same yellow.
 */
#include "apps/artgen/PigKinds.h"

#include <stdexcept>

namespace artgen {

namespace {

using P = Prop;
// The recolouring for kinds that stay pink: a saturation factor of 1.0 and a lightness change of
// 0.0 ask for no change, and the hue of -1 stands apart from the other rows, whose hues run from 0
// to 355. Rows that use it differ from the plain pig by a pattern, a feature or a prop, as the
// hero does by its cape and star. Row 31 names it too, but paintPig draws that kind from row 0, so
// its own colour is not read there.
constexpr Recolour kPink{-1, 1.0, 0.0};

// Kind order follows the game's pig table. Colours: {target hue, saturation factor, lightness}.
const std::array<PigKind, kPigKinds> kKinds = {{
        /* 0 普通豚 plain */ {"普通豚", kPink, 0.84, Pattern::None, 0, 0, 0, {}},
        /* 1 muscle */
        {"マッスル豚",
         {15, 1.6, -0.12},
         0.98,
         Pattern::None,
         0,
         kHeadband,
         0xe53935,
         {P{0x1F4AA, Spot::Hand, 0.42, -10}}},
        /* 2 black */ {"黒豚", {0, 0.15, -0.78}, 0.88, Pattern::None, 0, 0, 0, {}},
        /* 3 flirty */
        {"エロ豚",
         {325, 2.6, -0.08},
         0.86,
         Pattern::None,
         0,
         kCheeks,
         0xff4081,
         {P{0x1F48B, Spot::Cheek, 0.3, 15, kNotBack}, P{0x1F495, Spot::Above, 0.3, 0}}},
        /* 4 slimy */
        {"ヌメック豚",
         {150, 2.2, -0.1},
         0.86,
         Pattern::Spots,
         0x2e7d32,
         0,
         0,
         {P{0x1F4A7, Spot::Head, 0.28, 20}, P{0x1F4A7, Spot::Hand, 0.22, -10}}},
        /* 5 denim */
        {"デニム豚", {215, 2.2, -0.25}, 0.86, Pattern::Stitches, 0xffca28, 0, 0, {P{0x1F456, Spot::Hand, 0.36, 10}}},
        /* 6 glitter */
        {"キラキラ豚", {290, 1.4, 0.25}, 0.86, Pattern::Stars, 0xffffff, kSparkle, 0, {P{0x1F48E, Spot::Head, 0.3}}},
        /* 7 hero */
        {"ブッタマン", kPink, 0.9, Pattern::None, 0, kCape, 0xd32f2f, {P{0x2B50, Spot::Neck, 0.26, 0, kNotBack}}},
        /* 8 fish */
        {"半魚豚", {190, 2.4, -0.15}, 0.88, Pattern::Scales, 0x01579b, 0, 0, {P{0x1F41F, Spot::Back, 0.4, 30}}},
        /* 9 geek */
        {"オタク豚",
         {40, 0.9, 0.05},
         0.86,
         Pattern::None,
         0,
         0,
         0,
         {P{0x1F453, Spot::Eyes, 0.5, 0, kNotBack}, P{0x1F392, Spot::Back, 0.4, 0}}},
        /* 10 straw hat */ {"麦わらの豚", kPink, 0.86, Pattern::None, 0, 0, 0, {P{0x1F452, Spot::Head, 0.6, -8}}},
        /* 11 boar */ {"イノシシ", {25, 1.3, -0.5}, 0.92, Pattern::Stripes, 0x4e342e, kTusks | kBoarFace, 0xfffde7, {}},
        /* 12 snow */ {"雪豚", {200, 0.15, 0.55}, 0.86, Pattern::None, 0, 0, 0, {P{0x2744, Spot::Head, 0.34, 10}}},
        /* 13 super */
        {"スーパーセイヤ豚",
         {50, 2.8, 0.0},
         0.9,
         Pattern::None,
         0,
         kSpikyHair | kAura,
         0xffeb3b,
         {P{0x26A1, Spot::Hand, 0.3, 0}}},
        /* 14 handsome */
        {"イケ豚",
         {15, 1.1, 0.05},
         0.88,
         Pattern::None,
         0,
         0,
         0,
         {P{0x1F576, Spot::Eyes, 0.52, 0, kNotBack}, P{0x1F339, Spot::Hand, 0.34, -20}}},
        /* 15 ogre */ {"鬼豚", {0, 3.0, -0.2}, 0.92, Pattern::Stripes, 0xffeb3b, kHorns, 0xfff59d, {}},
        /* 16 ultra */
        {"ウルブタマン",
         {0, 0.05, 0.2},
         0.9,
         Pattern::Split,
         0xe53935,
         0,
         0,
         {P{0x1F48E, Spot::Neck, 0.2, 0, kNotBack}}},
        /* 17 samurai */
        {"豚侍", {30, 0.8, -0.1}, 0.88, Pattern::None, 0, kHeadband, 0xffffff, {P{0x1F5E1, Spot::Hand, 0.45, 30}}},
        /* 18 schoolgirl */
        {"JK豚", {345, 1.3, 0.1}, 0.84, Pattern::None, 0, kScarf, 0x1a237e, {P{0x1F380, Spot::Head, 0.36, 0}}},
        /* 19 batter */
        {"バッターブタ",
         kPink,
         0.86,
         Pattern::None,
         0,
         0,
         0,
         {P{0x1F9E2, Spot::Head, 0.5, -10}, P{0x26BE, Spot::Hand, 0.3}}},
        /* 20 mecha */
        {"メカブタ",
         {210, 0.2, -0.25},
         0.9,
         Pattern::Rivets,
         0x455a64,
         0,
         0,
         {P{0x2699, Spot::Head, 0.32, 0}, P{0x1F529, Spot::Hand, 0.28}}},
        /* 21 monk */
        {"猪八戒",
         {30, 1.0, -0.25},
         0.92,
         Pattern::None,
         0,
         0,
         0,
         {P{0x1F4FF, Spot::Neck, 0.44, 0, kNotBack}, P{0x2601, Spot::Belly, 0.46, 0, kAllViews, 0, 0.08}}},
        /* 22 robot */ {"ヴタァンゲリオン", {275, 2.2, -0.3}, 0.92, Pattern::Bands, 0x76ff03, kHorns, 0x76ff03, {}},
        /* 23 rugby */ {"ラガ豚", kPink, 0.9, Pattern::Bands, 0x1b5e20, 0, 0, {P{0x1F3C9, Spot::Hand, 0.36, 20}}},
        /* 24 bear */ {"クマ豚", {25, 1.4, -0.45}, 0.9, Pattern::Belly, 0xd7ccc8, kBearEars, 0x5d4037, {}},
        /* 25 electric */
        {"豚チュウ",
         {52, 4.0, -0.18},
         0.84,
         Pattern::None,
         0,
         kCheeks | kCatEars,
         0xf9a825,
         {P{0x26A1, Spot::Back, 0.4, -20}}},
        /* 26 delinquent */
        {"ヤンキー豚",
         {30, 0.9, 0.0},
         0.88,
         Pattern::None,
         0,
         kPompadour,
         0x212121,
         {P{0x1F4A2, Spot::Above, 0.32, 0}}},
        /* 27 intellectual */
        {"インテリ豚",
         {230, 0.6, 0.1},
         0.86,
         Pattern::None,
         0,
         0,
         0,
         {P{0x1F393, Spot::Head, 0.55, 0}, P{0x1F4DA, Spot::Hand, 0.34}}},
        /* 28 golfer */
        {"プロゴルファー豚",
         {95, 1.0, 0.1},
         0.86,
         Pattern::None,
         0,
         0,
         0,
         {P{0x26F3, Spot::Hand, 0.42}, P{0x1F9E2, Spot::Head, 0.46, -10}}},
        /* 29 ninja */
        {"ブタ忍者", {240, 0.3, -0.65}, 0.86, Pattern::None, 0, kHeadband, 0xd50000, {P{0x2734, Spot::Hand, 0.26, 20}}},
        /* 30 rain */
        {"雨ときどき豚", {200, 1.0, 0.05}, 0.84, Pattern::None, 0, 0, 0, {P{0x2614, Spot::Above, 0.62, -10}}},
        /* 31 three piglets */ {"３匹の子豚", kPink, 1.0, Pattern::None, 0, kTrio, 0, {}},
        /* 32 ashura */ {"あしゅら豚", {260, 2.5, -0.15}, 0.9, Pattern::Split, 0xff6f00, 0, 0, {}},
        /* 33 idol */
        {"アイドル豚",
         {330, 2.0, 0.1},
         0.86,
         Pattern::Stars,
         0xfff176,
         kSparkle,
         0,
         {P{0x1F3A4, Spot::Hand, 0.38, -20}}},
        /* 34 blue cat robot */
        {"ブタエモン",
         {205, 3.0, -0.1},
         0.9,
         Pattern::Belly,
         0xffffff,
         kScarf,
         0xd50000,
         {P{0x1F514, Spot::Neck, 0.24, 0, kNotBack, 0, 0.03}}},
        /* 35 warthog punk */
        {"ビーバッブ",
         {90, 1.3, -0.35},
         0.92,
         Pattern::Spots,
         0x33691e,
         kMohawk | kTusks,
         0x8e24aa,
         {P{0x1F576, Spot::Eyes, 0.5, 0, kNotBack}}},
        /* 36 crimson pilot */
        {"紅の豚",
         {10, 1.2, -0.05},
         0.88,
         Pattern::None,
         0,
         kScarf,
         0xc62828,
         {P{0x2708, Spot::Above, 0.4, -20}, P{0x1F97D, Spot::Head, 0.44, 0, kNotBack}}},
        /* 37 sailor moon */
        {"セーラー豚ムーン",
         {340, 1.2, 0.15},
         0.86,
         Pattern::None,
         0,
         kTiara | kScarf,
         0x1565c0,
         {P{0x1F319, Spot::Hand, 0.34, 0}}},
        /* 38 devil */
        {"悪魔豚",
         {280, 1.5, -0.55},
         0.9,
         Pattern::None,
         0,
         kHorns | kDevilTail | kWings,
         0x212121,
         {P{0x1F531, Spot::Hand, 0.42, 10}}},
        /* 39 angel */ {"天使豚", {45, 0.25, 0.45}, 0.86, Pattern::None, 0, kHalo | kWings, 0xffffff, {}},
        /* 40 cat */
        {"ブタニャン",
         {30, 2.5, -0.05},
         0.86,
         Pattern::Stripes,
         0xbf360c,
         kCatEars,
         0xe65100,
         {P{0x1F43E, Spot::Hand, 0.3}}},
        /* 41 legend */
        {"伝説の豚",
         {265, 1.8, -0.05},
         0.96,
         Pattern::None,
         0,
         kAura | kSparkle,
         0xb388ff,
         {P{0x1F31F, Spot::Above, 0.34}}},
        /* 42 buddha */
        {"ブッタ",
         {36, 4.0, -0.22},
         0.96,
         Pattern::None,
         0,
         kHalo | kAura,
         0xffd54f,
         {P{0x1FAB7, Spot::Belly, 0.45, 0, kAllViews, 0, 0.12}}},
        /* 43 ghost */
        {"ゴーストブタ", {195, 0.4, 0.5}, 0.88, Pattern::None, 0, kGhost, 0, {P{0x1F47B, Spot::Hand, 0.36}}},
        /* 44 space */
        {"スペースブタ",
         {235, 1.5, -0.45},
         0.9,
         Pattern::Stars,
         0xffffff,
         0,
         0,
         {P{0x1F680, Spot::Hand, 0.4, 30}, P{0x1FA90, Spot::Above, 0.34}}},
        /* 45 underworld judge */
        {"エンマブタ",
         {355, 3.0, -0.3},
         0.96,
         Pattern::None,
         0,
         kHorns,
         0x212121,
         {P{0x1F451, Spot::Head, 0.42}, P{0x1F4DC, Spot::Hand, 0.36}}},
        /* 46 god */
        {"ゴッドブタ",
         {48, 0.6, 0.4},
         1.0,
         Pattern::None,
         0,
         kAura | kHalo | kSparkle,
         0xfff59d,
         {P{0x1F451, Spot::Head, 0.42}}},
        /* 47 death metal */
        {"デスメタルブタ",
         {0, 0.0, -0.8},
         0.96,
         Pattern::None,
         0,
         kCorpsePaint | kSpikyHair,
         0x111111,
         {P{0x1F3B8, Spot::Hand, 0.5, -25}, P{0x1F918, Spot::Above, 0.3}}},
        /* 48 silver */ {"白銀の豚", {210, 0.25, -0.12}, 0.92, Pattern::None, 0, kSilver | kSparkle, 0, {}},
        /* 49 gold */ {"黄金の豚", {46, 4.0, -0.3}, 0.92, Pattern::None, 0, kGold | kSparkle, 0, {}},
}};

}  // namespace

// Returns a reference into the constant table, so a caller may keep it and hold several at once,
// as paintPig does with the trio's row and the piglet's. The table's length is fixed by kPigKinds,
// and the two have to change together: too many rows do not compile, but too few do, and the rows
// left over at the end then have a null name and size 0. A prop left out of a row keeps emoji 0,
// which drawProps skips.
const PigKind& pigKind(int kind) {
    // Kinds 0 to 49 pass; -1 and 50 throw, with the number in the message. The test is needed
    // because operator[] on std::array does not promise a range check, and a wrong kind would read
    // past the table. paintPig calls this before it creates its canvas, so a bad kind ends there
    // with no drawing done.
    if (kind < 0 || kind >= kPigKinds) throw std::out_of_range("no pig kind " + std::to_string(kind));
    // The position in the table is the kind, so inserting or removing a row in the middle
    // renumbers the rows after it. Row 0 has to remain the plain pig, because paintPig builds the
    // three piglets of kind 31 from it. The number also seeds the scatter in drawPattern, so a row
    // with spots or stars that moves to another place gets a different arrangement of them.
    return kKinds[kind];
}

}  // namespace artgen
