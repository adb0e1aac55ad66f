#pragma once
// The two typefaces the art is drawn with: the colour emoji font (pigs, enemies, props) and a
// heavy Japanese-capable text face (word art). Each worker thread opens its own FreeType
// faces, because a FreeType library object must not be shared between threads.

#include <cairo.h>

#include <string>

namespace artgen {

struct FontPaths {
    std::string emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    std::string text = "/usr/share/fonts/opentype/mplus/Mplus2-ExtraBold.otf";
};

// Chooses the font files; call before any drawing starts.
void setFontPaths(const FontPaths& paths);
const FontPaths& fontPaths();
// Opens both fonts on the calling thread; false (with a message in error) when one is unusable.
bool checkFonts(std::string& error);

// Draws one emoji (a single code point) so that its glyph box is size pixels wide, centred on
// (cx, cy), rotated by degrees and mirrored when flip is set. Throws when the font lacks it.
void drawEmoji(cairo_t* cr, char32_t codePoint, double cx, double cy, double size, double degrees = 0,
               bool flip = false);

struct TextStyle {
    double size = 48;
    unsigned fill = 0xffffff;
    unsigned fillBottom = 0xffffff;  // vertical gradient from fill to fillBottom
    unsigned outline = 0x000000;
    double outlineWidth = 6;
};

// Draws UTF-8 text centred on (cx, cy) with an outline, shrinking it to fit maxWidth.
void drawText(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextStyle& style, double maxWidth);

}  // namespace artgen
