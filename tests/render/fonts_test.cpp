// Fonts: the game's font name resolves to installed Debian fonts by size, texts with CJK
// and the number units find a font holding every glyph, the Label measuring hook gives real
// widths (wrapping included), and unknown fonts are logged once and still draw.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <random>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/FontLibrary.h"
#include "engine/render/sdl/OffscreenTarget.h"
#include "engine/render/sdl/SdlGraphics.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Label.h"

namespace {

using namespace engine;

class FontTest : public rendertest::RenderTest {
protected:
    FontLibrary& fonts() { return SdlGraphics::fonts(); }
};

TEST_F(FontTest, GameFontIsTheRoundedFontFromTwentyUnitsAndMPlusBelow) {
    const std::string text = "1234万億兆円";
    std::string large = fonts().resolveFontFile("res/fonts/keifont.ttf", 28, text);
    std::string small = fonts().resolveFontFile("res/fonts/keifont.ttf", 14, text);
    EXPECT_NE(large.find("maruberi"), std::string::npos) << large;
    EXPECT_NE(small.find("mplus"), std::string::npos) << small;
    EXPECT_NE(fonts().font(large, 28, 0), nullptr);
    EXPECT_NE(fonts().font(small, 14, 0), nullptr);
}

TEST_F(FontTest, UnitsAndJapaneseHaveEveryGlyph) {
    for (const char* text : {"万", "億", "兆", "京", "円", "ぶた", "ブタ", "豚小屋", "０１２", "!?%+-"}) {
        for (float size : {14.0f, 28.0f}) {
            std::string file = fonts().resolveFontFile("res/fonts/keifont.ttf", size, text);
            TTF_Font* font = fonts().font(file, 16, 0);
            ASSERT_NE(font, nullptr) << text;
            for (uint32_t cp : decodeUtf8(text)) {
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << text << " U+" << std::hex << cp << " in " << file;
            }
        }
    }
}

TEST_F(FontTest, MeasureHookGivesRealWidthsAndWraps) {
    // Small text is set in the proportional font: real metrics, not the estimate of half
    // the size per character, which would make both 28 wide.
    Label* digits = Label::createWithTTF("1111", "res/fonts/keifont.ttf", 14);
    Label* wides = Label::createWithTTF("WWWW", "res/fonts/keifont.ttf", 14);
    ASSERT_NE(digits, nullptr);
    ASSERT_NE(wides, nullptr);
    EXPECT_GT(digits->getContentSize().width, 0.0f);
    EXPECT_GT(wides->getContentSize().width, digits->getContentSize().width + 8.0f);
    EXPECT_GT(digits->getContentSize().height, 12.0f);

    Label* line = Label::createWithTTF("ぶたぶたぶたぶた", "res/fonts/keifont.ttf", 24);
    Label* two = Label::createWithTTF("ぶたぶた\nぶたぶた", "res/fonts/keifont.ttf", 24);
    Label* wrapped = Label::createWithTTF("ぶた ぶた ぶた ぶた", "res/fonts/keifont.ttf", 24, Size(60, 0));
    float oneLine = line->getContentSize().height;
    EXPECT_GT(two->getContentSize().height, 1.5f * oneLine);
    EXPECT_LT(two->getContentSize().width, line->getContentSize().width);
    EXPECT_EQ(wrapped->getContentSize().width, 60.0f);
    EXPECT_GT(wrapped->getContentSize().height, 2.5f * oneLine);

    // The outline widens the box by twice its size.
    Label* outlined = Label::createWithTTF("1111", "res/fonts/keifont.ttf", 14);
    outlined->enableOutline(Color4B::BLACK, 5);
    EXPECT_FLOAT_EQ(outlined->getContentSize().width, digits->getContentSize().width + 10.0f);
}

TEST_F(FontTest, KeptMeasurementsBelongToTheirTextSizeAndWrap) {
    // Counter texts as the menu writes them, at the sizes and wraps labels use: a kept
    // measurement must be the one of its own text, size and wrap.
    struct Case {
        const char* text;
        float size;
        float wrap;
    };
    const Case cases[] = {
            {"1234万5678", 14, 0},
            {"1234万5678", 28, 0},
            {"1234万5679", 28, 0},
            {"+12億3456万7890円", 22, 0},
            {"ぶた ぶた ぶた ぶた", 24, 0},
            {"ぶた ぶた ぶた ぶた", 24, 60},
            {"", 24, 0},
            {"", 12, 0},
    };
    fonts().clearMeasurements();
    std::vector<Size> first;
    for (const Case& c : cases) first.push_back(fonts().measure(c.text, "res/fonts/keifont.ttf", c.size, c.wrap));
    EXPECT_GT(first[1].width, first[0].width);  // the same text larger
    EXPECT_GT(first[4].width, first[5].width);  // the same text wrapped
    EXPECT_GT(first[5].height, first[4].height);
    EXPECT_GT(first[6].height, first[7].height);  // empty texts keep the line height of their size
    for (int pass = 0; pass < 2; ++pass) {
        // Kept (second pass), then measured afresh in the opposite order.
        if (pass == 1) fonts().clearMeasurements();
        for (size_t i = 0; i < std::size(cases); ++i) {
            const size_t k = pass == 0 ? i : std::size(cases) - 1 - i;
            const Case& c = cases[k];
            EXPECT_EQ(fonts().measure(c.text, "res/fonts/keifont.ttf", c.size, c.wrap), first[k])
                    << c.text << " at " << c.size << " wrapped at " << c.wrap << " pass " << pass;
        }
    }
}

// A counter's text as the menu shows it: digits with a unit before every group of four,
// sometimes a sign before and the currency after.
std::string counterText(std::mt19937& random) {
    static const char* const units[] = {"万", "億", "兆", "京", "垓", "序", "穣", "溝", "澗",
                                        "正", "載", "極", "恒", "阿", "那", "不", "無"};
    const size_t digits = 1 + random() % 72;
    std::string text;
    for (size_t left = digits; left > 0; --left) {
        if (left % 4 == 0 && left < digits) text += units[left / 4 - 1];
        text += static_cast<char>('0' + (left == digits ? 1 + random() % 9 : random() % 10));
    }
    switch (random() % 4) {
        case 1:
            return "+" + text;
        case 2:
            return "+" + text + "円";
        case 3:
            return "-" + text;
        default:
            return text;
    }
}

TEST_F(FontTest, NumbersMeasuredFromTheGlyphsAreTheShapedSizes) {
    // Both fonts the game's counters use, at every size a label asks for, against the shaped
    // measurement of the same text; then texts with other characters, which are shaped.
    std::mt19937 random(15);
    for (float size : {10.0f, 12.0f, 14.0f, 16.0f, 18.0f, 20.0f, 22.0f, 24.0f, 26.0f, 28.0f, 32.0f, 40.0f, 48.0f}) {
        const std::string file = fonts().resolveFontFile("res/fonts/keifont.ttf", size, "1");
        TTF_Font* font = fonts().font(file, static_cast<int>(size), 0);
        ASSERT_NE(font, nullptr);
        ASSERT_TRUE(FontLibrary::setsAlone(font, FontLibrary::numberAlphabet())) << file << " at " << size;
        std::vector<std::string> texts = {"0", "1", "+", "円", "1,234.5", "-12%", "+,", "9999無9999"};
        for (int i = 0; i < 400; ++i) texts.push_back(counterText(random));
        for (const char* other : {"Lv.12", "1234 pigs", "AV1", "ffi1", "ぶた12匹", "x"}) texts.push_back(other);
        for (const std::string& text : texts) {
            int width = 0, height = 0;
            ASSERT_EQ(TTF_SizeUTF8(font, text.c_str(), &width, &height), 0) << text;
            EXPECT_EQ(fonts().measure(text, "res/fonts/keifont.ttf", size, 0),
                      Size(static_cast<float>(width), static_cast<float>(height)))
                    << text << " at " << size;
        }
    }
}

TEST_F(FontTest, FontsThatKernOrJoinOrLackACharacterDoNotSetItAlone) {
    TTF_Font* mplus = fonts().font(fonts().resolveFontFile("res/fonts/keifont.ttf", 14, "1"), 14, 0);
    ASSERT_NE(mplus, nullptr);
    struct Case {
        const char* alphabet;
        bool alone;
    };
    const Case cases[] = {
            {"0123456789", true},
            {"AV", false},                 // kerned
            {"fi", false},                 // a ligature
            {"1\xF0\x9F\x90\xB7", false},  // a character the font lacks
    };
    for (const Case& c : cases) EXPECT_EQ(FontLibrary::setsAlone(mplus, c.alphabet), c.alone) << c.alphabet;
    EXPECT_FALSE(FontLibrary::setsAlone(nullptr, "1"));
}

TEST_F(FontTest, UnknownFontIsLoggedOnceAndTheGameFontStandsIn) {
    for (int i = 0; i < 3; ++i) {
        Label* label = Label::createWithTTF("ぶた", "fonts/nonesuch.ttf", 24);
        ASSERT_NE(label, nullptr);
        EXPECT_GT(label->getContentSize().width, 0.0f);
    }
    EXPECT_EQ(countLogs("nonesuch.ttf"), 1u);
    EXPECT_EQ(logs.size(), 1u);
}

TEST_F(FontTest, RenderedTextHasTheOutlineAroundTheFill) {
    TextStyle style;
    style.fontFile = "res/fonts/keifont.ttf";
    style.designSize = 32;
    style.pixelSize = 32;
    style.textColor = Color4B(255, 255, 0, 255);
    style.outlineColor = Color4B(0, 0, 255, 255);
    style.outlinePixels = 3;
    SDL_Surface* plain = nullptr;
    {
        TextStyle noOutline = style;
        noOutline.outlinePixels = 0;
        plain = fonts().render("兆", noOutline);
    }
    SDL_Surface* outlined = fonts().render("兆", style);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(outlined, nullptr);
    EXPECT_EQ(outlined->w, plain->w + 6);
    EXPECT_EQ(outlined->h, plain->h + 6);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(outlined, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    int yellow = 0, blue = 0;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const uint8_t* p = row + 4 * x;
            if (p[3] > 200 && p[0] > 200 && p[1] > 200 && p[2] < 60) ++yellow;
            if (p[3] > 200 && p[2] > 200 && p[0] < 60) ++blue;
        }
    }
    EXPECT_GT(yellow, 20);
    EXPECT_GT(blue, yellow / 2);
    IMG_SavePNG(rgba, outputPath("render_text_outline.png").c_str());
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(plain);
    SDL_FreeSurface(outlined);
    EXPECT_EQ(fonts().render("", style), nullptr);
}

TEST_F(FontTest, LabelsShowTheirOwnTextWhenTextsAndOrderChangeFromFrameToFrame) {
    // One renderer draws frame after frame, as a window does; each frame must equal what a
    // renderer that never drew before makes of it, though the labels swap texts, change
    // colour, size, outline or alignment, or come and go.
    struct Shown {
        const char* text;
        float size;
        Color4B color;
        int outline;
        TextHAlignment align;
    };
    const Color4B yellow(255, 255, 0, 255), white(255, 255, 255, 255);
    const std::vector<std::vector<Shown>> frames = {
            {{"123", 20, yellow, 0, TextHAlignment::LEFT}, {"456", 20, yellow, 0, TextHAlignment::LEFT}},
            {{"123", 20, yellow, 0, TextHAlignment::LEFT}, {"456", 20, yellow, 0, TextHAlignment::LEFT}},
            {{"456", 20, yellow, 0, TextHAlignment::LEFT}, {"123", 20, yellow, 0, TextHAlignment::LEFT}},
            {{"456", 20, white, 0, TextHAlignment::LEFT}, {"123", 24, yellow, 0, TextHAlignment::LEFT}},
            {{"456", 20, white, 2, TextHAlignment::LEFT}, {"123", 24, yellow, 0, TextHAlignment::RIGHT}},
            {{"ぶた", 20, white, 2, TextHAlignment::LEFT}},
            {{"ぶた", 20, white, 2, TextHAlignment::LEFT},
             {"123", 24, yellow, 0, TextHAlignment::RIGHT},
             {"7", 20, yellow, 0, TextHAlignment::LEFT}},
            {{"ぶた", 20, white, 2, TextHAlignment::LEFT},
             {"123", 24, yellow, 0, TextHAlignment::RIGHT},
             {"7", 20, yellow, 0, TextHAlignment::LEFT}},
    };
    auto draw = [](SdlRenderer& renderer, const std::vector<Shown>& labels, unsigned int frame) {
        renderer.beginFrame(FrameInfo{Size(120, 120), Size(120, 120), frame});
        for (size_t i = 0; i < labels.size(); ++i) {
            DrawCommand c;
            c.kind = DrawCommand::Kind::Label;
            c.transform = AffineTransform::translation(4.0f, 4.0f + 36.0f * static_cast<float>(i));
            c.contentSize = Size(110, 32);
            c.dimensions = Size(110, 32);
            c.text = labels[i].text;
            c.fontFile = "res/fonts/keifont.ttf";
            c.fontSize = labels[i].size;
            c.textColor = labels[i].color;
            c.outlineColor = Color4B(0, 0, 255, 255);
            c.outlineSize = labels[i].outline;
            c.hAlign = labels[i].align;
            renderer.submit(c);
        }
        renderer.endFrame();
    };
    OffscreenTarget kept(120, 120);
    ASSERT_TRUE(kept.isValid());
    for (size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE(f);
        draw(kept.getRenderer(), frames[f], static_cast<unsigned int>(f + 1));
        OffscreenTarget fresh(120, 120);
        ASSERT_TRUE(fresh.isValid());
        draw(fresh.getRenderer(), frames[f], 1);
        int differing = 0, lit = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x) {
                differing += !(kept.pixelAt(x, y) == fresh.pixelAt(x, y));
                lit += fresh.pixelAt(x, y).r > 128;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(lit, 20);  // the texts are there to compare
    }
}

TEST(Utf8Test, DecodesAndReplacesBrokenBytes) {
    EXPECT_EQ(decodeUtf8("a万"), (std::vector<uint32_t>{'a', 0x4E07}));
    EXPECT_EQ(decodeUtf8("\xF0\x9F\x90\xB7"), (std::vector<uint32_t>{0x1F437}));
    EXPECT_EQ(decodeUtf8("\xE4\xB8"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));
    EXPECT_EQ(decodeUtf8("\xFFx"), (std::vector<uint32_t>{0xFFFD, 'x'}));
}

}  // namespace
