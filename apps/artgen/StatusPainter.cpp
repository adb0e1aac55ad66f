// The status screen's switch buttons: "on" (00) and "off" (01), unlit (_0) and lit (_1, the
// current choice), with Japanese words or, in the "_eng" pictures, English letters.
#include "apps/artgen/Catalog.h"
#include "apps/artgen/Fonts.h"

namespace artgen {

namespace {

// Paints edge, face and highlight from back to front, then the word on top. An unlit button looks
// the same for on and off apart from its word; the green or red appears only when lit.
Canvas paintSwitchButton(bool onButton, bool lit, bool english) {
    Canvas out(140, 64);
    cairo_t* cr = out.cr();
    const unsigned face = !lit ? 0xe8dccb : onButton ? 0x4cb050 : 0xe0563c;
    const unsigned edge = !lit ? 0xb4a28a : onButton ? 0x2e7d32 : 0x9c2f1e;
    setColour(cr, edge);
    // The edge reaches down to 64 and the face to 58, so a 6 pixel rim stays visible below and
    // makes the button look raised.
    roundRectPath(cr, 0, 4, 140, 60, 16);
    cairo_fill(cr);
    setColour(cr, face);
    roundRectPath(cr, 0, 0, 140, 58, 16);
    cairo_fill(cr);
    setColour(cr, 0xffffff, lit ? 0.35 : 0.5);
    roundRectPath(cr, 8, 5, 124, 18, 9);
    cairo_fill(cr);
    TextStyle style;
    style.size = 30;
    style.fill = lit ? 0xffffff : 0x8a7a66;
    style.fillBottom = lit ? 0xf4f4f4 : 0x7a6a56;
    style.outline = lit ? edge : 0xf6efe4;
    style.outlineWidth = 4;
    const char* word = english ? (onButton ? "ON" : "OFF") : (onButton ? "オン" : "オフ");
    drawText(cr, word, 70, 30, style, 120);
    return out;
}

}  // namespace

void addStatus(Catalog& c) {
    for (int english = 0; english < 2; ++english)
        for (int button = 0; button < 2; ++button)
            for (int lit = 0; lit < 2; ++lit) {
                // For button 1, lit 0 and english 1 this gives ui_pushbutton01_0_eng.png.
                std::string name = "ui_pushbutton0" + std::to_string(button) + "_" + std::to_string(lit) +
                                   (english ? "_eng.png" : ".png");
                // Captured by value because the painter is called after these loops have ended;
                // button 0 is the "on" button.
                c.images.push_back({"img/status", name, [=] { return paintSwitchButton(button == 0, lit, english); }});
            }
}

}  // namespace artgen
