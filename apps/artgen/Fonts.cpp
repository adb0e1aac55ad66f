/*
 * Opens an emoji face and a text face once per thread and draws centred glyphs and outlined words
 * with them on a Cairo context. Both drawing functions and the check get their faces from
 * threadFonts(), which opens them on a thread's first call using the shared paths. The files are
 * chosen at that moment, so setFontPaths has to come first; a later call does not reach a thread
 * that already has its fonts. Opening failures travel as exceptions, which checkFonts turns into a
 * message.
 */
#include "apps/artgen/Fonts.h"

#include "apps/artgen/Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace artgen {

namespace {

FontPaths g_paths;

// One thread's FreeType library with its two faces, wrapped as Cairo font faces.
class ThreadFonts {
public:
    ThreadFonts() {
        if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType does not initialise");
        emoji_ = open(g_paths.emoji, FT_LOAD_COLOR, emojiFace_);
        text_ = open(g_paths.text, FT_LOAD_DEFAULT, textFace_);
    }
    cairo_font_face_t* emoji() const { return emoji_; }
    cairo_font_face_t* text() const { return text_; }
    FT_Face emojiFace() const { return emojiFace_; }

private:
    cairo_font_face_t* open(const std::string& path, int loadFlags, FT_Face& face) {
        if (FT_New_Face(library_, path.c_str(), 0, &face) != 0) {
            face = nullptr;
            throw std::runtime_error("cannot open font " + path);
        }
        // The Cairo face borrows the FreeType face without owning it, so the FT_Face has to
        // outlive it.
        cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, loadFlags);
        if (cairo_font_face_status(cf) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("Cairo refuses font " + path);
        return cf;
    }

    FT_Library library_ = nullptr;
    FT_Face emojiFace_ = nullptr;
    FT_Face textFace_ = nullptr;
    cairo_font_face_t* emoji_ = nullptr;
    cairo_font_face_t* text_ = nullptr;
};

// Every thread's fonts stay alive, reachable from this list, until the process ends: Cairo's
// font caches may hold a face beyond the thread that opened it.
ThreadFonts& threadFonts() {
    thread_local ThreadFonts* mine = nullptr;
    if (!mine) {
        static std::mutex lock;
        static auto* all = new std::vector<std::unique_ptr<ThreadFonts>>();
        // Opened before the lock is taken, so threads load their fonts in parallel. If it throws,
        // mine is still null and the thread's next call tries again.
        auto fonts = std::make_unique<ThreadFonts>();
        std::lock_guard<std::mutex> guard(lock);
        all->push_back(std::move(fonts));
        // The address is that of the heap object, so it stays valid when the vector grows.
        mine = all->back().get();
    }
    return *mine;
}

}  // namespace

void setFontPaths(const FontPaths& paths) { g_paths = paths; }
const FontPaths& fontPaths() { return g_paths; }

bool checkFonts(std::string& error) {
    try {
        ThreadFonts& fonts = threadFonts();
        // FreeType returns index 0 for a character the font lacks.
        if (FT_Get_Char_Index(fonts.emojiFace(), 0x1F416) == 0) {
            error = "the emoji font " + g_paths.emoji + " has no pig glyph";
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

void drawEmoji(cairo_t* cr, char32_t codePoint, double cx, double cy, double size, double degrees, bool flip) {
    ThreadFonts& fonts = threadFonts();
    cairo_glyph_t glyph{FT_Get_Char_Index(fonts.emojiFace(), codePoint), 0, 0};
    if (glyph.index == 0) {
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", unsigned(codePoint));
        throw std::runtime_error(std::string("the emoji font has no glyph for ") + name);
    }
    cairo_save(cr);
    cairo_set_font_face(cr, fonts.emoji());
    // The bitmap strike is 136 x 128 at 109 ppem: glyph box width is 1.2477 x the font size.
    cairo_set_font_size(cr, 100);
    cairo_text_extents_t ext;
    cairo_glyph_extents(cr, &glyph, 1, &ext);
    // Glyph width grows in step with the font size, so one trial measurement is enough: a width of
    // 124.77 at size 100 and a wanted size of 60 give about 48.1.
    const double fontSize = 100 * size / ext.width;
    cairo_set_font_size(cr, fontSize);
    cairo_glyph_extents(cr, &glyph, 1, &ext);
    // Cairo applies these to the glyph in reverse: it is mirrored first, then turned about its own
    // centre, then moved to (cx, cy). A flip therefore leaves the turning direction alone.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, degrees * M_PI / 180);
    if (flip) cairo_scale(cr, -1, 1);
    glyph.x = -ext.x_bearing - ext.width / 2;
    glyph.y = -ext.y_bearing - ext.height / 2;
    cairo_show_glyphs(cr, &glyph, 1);
    cairo_restore(cr);
}

void drawText(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextStyle& style, double maxWidth) {
    ThreadFonts& fonts = threadFonts();
    cairo_save(cr);
    cairo_set_font_face(cr, fonts.text());
    double size = style.size;
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, utf8.c_str(), &ext);
    if (ext.width + style.outlineWidth > maxWidth && ext.width > 0) {
        size *= (maxWidth - style.outlineWidth) / (ext.width + style.outlineWidth);
        cairo_set_font_size(cr, size);
        // The centring and the gradient below need the extents of the final size.
        cairo_text_extents(cr, utf8.c_str(), &ext);
    }
    const double x = cx - ext.x_bearing - ext.width / 2;
    const double y = cy - ext.y_bearing - ext.height / 2;
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, utf8.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, style.outline);
    // A stroke straddles its path and the fill then covers the inner half, so a width of 12 leaves
    // 6 visible outside.
    cairo_set_line_width(cr, style.outlineWidth * 2);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* grad = cairo_pattern_create_linear(0, cy - ext.height / 2, 0, cy + ext.height / 2);
    auto stop = [&](double at, unsigned rgb) {
        cairo_pattern_add_color_stop_rgb(grad, at, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                                         (rgb & 0xff) / 255.0);
    };
    stop(0, style.fill);
    stop(1, style.fillBottom);
    fillWithPattern(cr, grad);
    cairo_restore(cr);
}

}  // namespace artgen
