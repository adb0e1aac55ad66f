#pragma once
// Fonts for labels through SDL2_ttf: maps the font names the game uses to font files,
// keeps opened fonts by file, size and outline, measures texts (the Label measuring hook)
// and renders them, outlined when asked, into surfaces.
//
// A name that is a file found through the search paths is used as it is. Otherwise the
// name stands for a style: "keifont" (the game's rounded font) is the rounded Japanese font
// of Debian from 20 units up and the proportional M+ font below, where it stays legible for
// small text and long numbers; other names take the same chain. A text with a character
// the chosen font lacks goes to the next font of the chain that has them all.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/render/Renderer.h"

namespace engine {

struct TextStyle {
    std::string fontFile;
    float designSize = 12.0f;  // the label's font size, which picks the font of a style
    int pixelSize = 12;        // the size the glyphs are drawn at
    Color4B textColor;
    Color4B outlineColor;
    int outlinePixels = 0;
    int wrapPixels = 0;  // 0: lines break at '\n' only
    TextHAlignment hAlign = TextHAlignment::LEFT;
};

class FontLibrary {
public:
    // Debian's font files, in the order they are tried.
    static const std::vector<std::string>& fallbackChain();
    // Units from which the rounded font is used for the game's font.
    static constexpr float ROUNDED_FONT_MIN_SIZE = 20.0f;

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font file a label with this font name and size draws `text` with; empty when no
    // font can be opened at all (logged once).
    std::string resolveFontFile(const std::string& fontName, float size, const std::string& text);
    // Size of the text in pixels at `pixelSize`, wrapped at `wrapPixels` (0: no wrapping).
    Size measure(const std::string& text, const std::string& fontName, float pixelSize, float wrapPixels);
    // Drops the measurements kept so far (they are kept for repeated texts).
    void clearMeasurements() { measured_.clear(); }
    // The text drawn into a new RGBA surface (caller frees), null for an empty text or when
    // no font opens.
    SDL_Surface* render(const std::string& text, const TextStyle& style);

    // The opened font (cached), null when the file does not open.
    TTF_Font* font(const std::string& file, int pixelSize, int outline);
    size_t getOpenFontCount() const { return fonts_.size(); }

    // The characters of numbers as the game shows them: digits, signs, the units of ten
    // thousand and the currency.
    static const std::string& numberAlphabet();
    // Whether `font` sets every character of `alphabet` (UTF-8) alone: it has them all,
    // and every one and every pair of them measures from the glyphs' own metrics exactly
    // as the shaped text does (no kerning, no ligature, whole-pixel advances).
    static bool setsAlone(TTF_Font* font, const std::string& alphabet);

private:
    // The metrics of the number characters in one font, when it sets them alone.
    struct GlyphBox {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    };
    struct NumberGlyphs {
        bool alone = false;
        std::unordered_map<uint32_t, GlyphBox> boxes;
    };
    // The size of a one-line `text` from the glyphs' metrics, as the shaping measures it;
    // false when the text has a character the font does not set alone.
    bool measureAlone(TTF_Font* font, const std::string& text, int& width, int& height);
    // A font name and size whose number texts all go to `font`, which sets them alone.
    struct NumberFace {
        std::string fontName;
        float pixelSize = 0.0f;
        TTF_Font* font = nullptr;
    };
    void rememberNumberFace(const std::string& fontName, float pixelSize, const std::string& file, TTF_Font* font);

    std::string candidateFor(const std::string& fontName, float size);
    bool covers(const std::string& file, const std::string& text);

    // The bytes of a font file, read once for all its sizes (empty: it does not read).
    const std::string* fileBytes(const std::string& file);

    // Before the fonts, which read them, so that they outlive them.
    std::unordered_map<std::string, std::string> fileBytes_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    std::unordered_map<std::string, std::string> nameToFile_;  // names found as files
    std::unordered_set<std::string> reported_;                 // names and files logged once
    std::unordered_map<std::string, Size> measured_;
    std::string measureKey_;  // the key of the measurement looked up last
    std::unordered_map<TTF_Font*, NumberGlyphs> numberGlyphs_;
    std::vector<NumberFace> numberFaces_;
    std::vector<uint32_t> codePoints_;  // the text measured last, decoded
};

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& text);

}  // namespace engine
