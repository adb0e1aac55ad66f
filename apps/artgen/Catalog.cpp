/*
 * Builds the table of single pictures, sprite sheets and plain files, and hands it out through
 * catalog(). Nothing is painted while the table is built: the rows hold names and functions, and
 * drawing happens when such a function is called. The add functions run in turn from build() and
 * only append, so rows keep the order of those calls. Loop values are captured by value, because
 * the functions outlive the loops that made them. The menu and dialog pictures are painted by
 * functions here, while the other rows call painters declared in the included headers.
 */
#include "apps/artgen/Catalog.h"

#include "apps/artgen/AlbumPainter.h"
#include "apps/artgen/Fonts.h"
#include "apps/artgen/Painters.h"
#include "apps/artgen/PigPainter.h"

#include <cstdio>

namespace artgen {

namespace {

// Puts one number into a printf pattern. The buffer takes 127 characters and the end mark, and
// snprintf cuts off what is longer, so patterns have to stay short.
std::string format(const char* pattern, int a) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}

// The same for two numbers, in the order the pattern names them: "pig_%03d_%02d.png" with 7 and 2
// gives pig_007_02.png.
std::string format(const char* pattern, int a, int b) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

// ---------------------------------------------------------------------------------------
// Pigs: one sheet per kind, the album icon and the share picture.
// ---------------------------------------------------------------------------------------
void addPigs(Catalog& c) {
    // Kind 7 gives the sheet pig007 with frames from pig_007_00.png up, the icon pigicon_007.png
    // and the share picture pigsnsicon_007.png. The number in the name is also the one the painter
    // gets, so file and picture stay in step.
    for (int kind = 0; kind < kPigKinds; ++kind) {
        SheetRow sheet{"img/pig", format("pig%03d", kind), {}};
        for (int f = 0; f < kPigFramesPerKind; ++f) {
            sheet.frames.push_back(
                    {format("pig_%03d_%02d.png", kind, f), [kind, f] { return paintPigFrame(kind, f); }});
        }
        // Moved only after the last frame is in, as the local sheet must not be used again; this
        // passes the frame list on without copying every stored function.
        c.sheets.push_back(std::move(sheet));
        c.images.push_back({"img/piglist", format("pigicon_%03d.png", kind), [kind] { return paintPigIcon(kind); }});
        c.images.push_back(
                {"img/pigsns", format("pigsnsicon_%03d.png", kind), [kind] { return paintPigShareCard(kind); }});
    }
}

// ---------------------------------------------------------------------------------------
// Enemies, their icons and the dogs that fight them.
// ---------------------------------------------------------------------------------------
void addEnemies(Catalog& c) {
    // The kind has two digits in sheet and frame names but three in the icon's: kind 4 gives
    // enemy04, enemy04_00.png and enemyicon_004.png.
    for (int kind = 0; kind < kEnemyKinds; ++kind) {
        SheetRow sheet{"img/enemy", format("enemy%02d", kind), {}};
        for (int f = 0; f < kEnemyFrames; ++f) {
            sheet.frames.push_back(
                    {format("enemy%02d_%02d.png", kind, f), [kind, f] { return paintEnemyFrame(kind, f); }});
        }
        c.sheets.push_back(std::move(sheet));
        c.images.push_back(
                {"img/enemylist", format("enemyicon_%03d.png", kind), [kind] { return paintEnemyIcon(kind); }});
    }
    // This sheet stands outside the loop because its two frames do not depend on the enemy's kind.
    c.sheets.push_back(
            {"img/enemy", "dogatk", {{"dogatk00.png", [] { return paintDogAttack(0); }}, {"dogatk01.png", [] {
                                                                                              return paintDogAttack(1);
                                                                                          }}}});
    for (int night = 0; night < 2; ++night) {
        SheetRow sheet{"img/main", format("bg_dog%02d", night), {}};
        for (int f = 0; f < 3; ++f) {
            // The name is joined from two halves: night 1 and frame 2 give bg_dog01_02.png. The
            // painter takes night as a bool, hence the comparison.
            sheet.frames.push_back({format("bg_dog%02d_", night) + format("%02d.png", f),
                                    [night, f] { return paintDogHouse(night == 1, f); }});
        }
        c.sheets.push_back(std::move(sheet));
    }
}

// ---------------------------------------------------------------------------------------
// The farm by day ("00", "000") and by night ("01", "001").
// ---------------------------------------------------------------------------------------
void addFarm(Catalog& c) {
    for (int night = 0; night < 2; ++night) {
        // The number goes into the file names and n into the painters. Both come from the same
        // loop value, so a night name cannot end up with a day picture.
        const bool n = night == 1;
        c.images.push_back({"img/main", format("bg_%03d.png", night), [n] { return paintBackground(n); }});
        c.images.push_back({"img/main", format("bg_%03d_danger.png", night), [n] { return paintDanger(n); }});
        c.images.push_back({"img/main", format("fence%02d.png", night), [n] { return paintFence(n); }});
        c.images.push_back({"img/main", format("truck%02d.png", night), [n] { return paintTruck(n); }});
        c.images.push_back(
                {"img/main/porkhouse", format("porkhouse%02d.png", night), [n] { return paintPorkHouse(n); }});
        // Three pictures for each rank and time of day. Rank 2 at night gives pighouse02_01.png,
        // pighouse02_01s.png and pighouseshade02_01.png; the "s" file is the one painted with the
        // last argument true.
        for (int rank = 0; rank < kPigHouseRanks; ++rank) {
            c.images.push_back({"img/main/pighouse", format("pighouse%02d_", rank) + format("%02d.png", night),
                                [rank, n] { return paintPigHouse(rank, n, false); }});
            c.images.push_back({"img/main/pighouse", format("pighouse%02d_", rank) + format("%02ds.png", night),
                                [rank, n] { return paintPigHouse(rank, n, true); }});
            c.images.push_back({"img/main/pighouse", format("pighouseshade%02d_", rank) + format("%02d.png", night),
                                [rank, n] { return paintPigHouseShade(rank, n); }});
        }
    }
    c.images.push_back({"img/main/food", "foodground000.png", [] { return paintFoodGround(); }});
    // writeFoodParticle() names this file as the texture in its plist, so a new name has to be
    // entered in both places.
    c.images.push_back({"img/main/food", "foodParticle.png", [] { return paintFoodGrain(); }});
    // This row goes into files instead of images because its function writes to a path itself and
    // returns no canvas.
    c.files.push_back(
            {"img/main/food", "foodParticle.plist", [](const std::string& path) { writeFoodParticle(path); }});
    c.images.push_back({"img/common", "ui_tile.png", [] { return paintTile(); }});
}

// ---------------------------------------------------------------------------------------
// Effects, the guide and word art.
// ---------------------------------------------------------------------------------------
void addEffects(Catalog& c) {
    SheetRow coin{"img/main", "coin", {}};
    // The frame counts in this function equal the limits the painters check. A larger count here
    // would still build the table, and std::out_of_range would come only when the extra frame is
    // painted.
    for (int f = 0; f < 4; ++f) coin.frames.push_back({format("coin_%02d.png", f), [f] { return paintCoin(f); }});
    c.sheets.push_back(std::move(coin));
    SheetRow dash{"img/main", "dash", {}};
    for (int f = 0; f < 5; ++f) dash.frames.push_back({format("dash%03d.png", f), [f] { return paintDash(f); }});
    c.sheets.push_back(std::move(dash));
    SheetRow master{"img/main/master", "master00", {}};
    for (int f = 0; f < 5; ++f)
        master.frames.push_back({format("master00_%02d.png", f), [f] { return paintMaster(f); }});
    c.sheets.push_back(std::move(master));
    // The boost cut-in: frames 0..2 in the first sheet, the silver ones 3..5 in the second.
    for (int s = 0; s < 2; ++s) {
        SheetRow cutin{"img/main", format("event_cutin%02d", s + 1), {}};
        // The frame number runs on across the sheets: s = 1 covers f = 3, 4 and 5, so
        // event_cutin02 holds ui_fever_effect03.png to ui_fever_effect05.png and no frame name
        // occurs twice.
        for (int f = s * 3; f < s * 3 + 3; ++f) {
            cutin.frames.push_back({format("ui_fever_effect%02d.png", f), [f] { return paintFeverCutin(f); }});
        }
        c.sheets.push_back(std::move(cutin));
    }
    for (int e = 0; e < 5; ++e) {
        c.images.push_back(
                {"img/main/master", format("tutorial_master%02d.png", e), [e] { return paintTutorialMaster(e); }});
    }
    c.images.push_back({"img/common", "tutorial_arrow.png", [] { return paintTutorialArrow(); }});
    c.images.push_back({"img/common", "splash.png", [] { return paintSplash(); }});
    c.images.push_back({"img/main", "balloon000.png", [] { return paintBalloon(); }});
    // Gives four pictures. Only the English ones carry a suffix: golden 1 gives
    // kouhai_word00_1.png and kouhai_word00_1_eng.png. The painter takes golden first, although
    // english is the outer loop.
    for (int english = 0; english < 2; ++english)
        for (int golden = 0; golden < 2; ++golden)
            c.images.push_back({"img/kouhai", format("kouhai_word00_%d", golden) + (english ? "_eng.png" : ".png"),
                                [=] { return paintKouhaiWord(golden == 1, english == 1); }});
}

// ---------------------------------------------------------------------------------------
// Shop pictures: feed ranks, house ranks and the bone.
// ---------------------------------------------------------------------------------------
void addShop(Catalog& c) {
    // Every pair of feed and rank has its own picture: feed 1 with rank 2 is
    // ui_fooditem_001_002.png.
    for (int feed = 0; feed < kFeedKinds; ++feed) {
        for (int rank = 0; rank < kFeedRanks; ++rank) {
            c.images.push_back({"img/main/food", format("ui_fooditem_%03d_%03d.png", feed, rank),
                                [feed, rank] { return paintFeedItem(feed, rank); }});
        }
    }
    for (int rank = 0; rank < kPigHouseRanks; ++rank) {
        c.images.push_back({"img/shop/shopitem", format("ui_pighouse_%03d.png", rank),
                            [rank] { return paintShopPigHouse(rank); }});
    }
    for (int rank = 0; rank < kDogHouseRanks; ++rank) {
        c.images.push_back({"img/shop/shopitem", format("ui_doghouse_%03d.png", rank),
                            [rank] { return paintShopDogHouse(rank); }});
    }
    c.images.push_back({"img/shop/shopitem", "bone_003.png", [] { return paintBone(); }});
}

// ---------------------------------------------------------------------------------------
// The bottom menu: the tab window's header (plain, enemy alarm, boost), the pig face on it,
// the menu's buttons and the shutters over a feed never bought.
// ---------------------------------------------------------------------------------------
Canvas paintTabHeader(unsigned top, unsigned bottom) {
    Canvas out(640, 80);
    cairo_t* cr = out.cr();
    // The gradient spans the canvas height of 80, not the taller shape below, so the bottom colour
    // is fully reached at the visible edge.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, 80);
    cairo_pattern_add_color_stop_rgb(fill, 0, ((top >> 16) & 255) / 255.0, ((top >> 8) & 255) / 255.0,
                                     (top & 255) / 255.0);
    cairo_pattern_add_color_stop_rgb(fill, 1, ((bottom >> 16) & 255) / 255.0, ((bottom >> 8) & 255) / 255.0,
                                     (bottom & 255) / 255.0);
    // The shape is 96 high on a canvas of 80. Its lower corners start to curve at y = 78 and so
    // fall almost wholly outside: the top is rounded, the bottom practically square.
    roundRectPath(cr, 0, 0, 640, 96, 18);
    fillWithPattern(cr, fill);
    setColour(cr, 0xffffff, 0.6);
    roundRectPath(cr, 280, 8, 80, 8, 4);  // the grip
    cairo_fill(cr);
    return out;
}

// face indexes kTilt without a check, so it must be 0 to 4. Face 3 shows the snout instead of the
// whole head, and the touched faces are drawn at 88 instead of 80.
Canvas paintTabPig(int face) {
    // 0 at rest; 1..4 the faces while the header or a row's button is touched.
    static const double kTilt[] = {0, -14, 12, -6, 18};
    Canvas out(96, 96);
    drawEmoji(out.cr(), face == 3 ? U'\U0001F43D' : U'\U0001F437', 48, 48, face == 0 ? 80 : 88, kTilt[face]);
    return out;
}

Canvas paintMenuButton() {
    Canvas out(160, 64);
    cairo_t* cr = out.cr();
    // The brown shape comes first and reaches y = 64. The cream one over it ends at y = 58, which
    // leaves a strip 6 high as the button's lower edge.
    setColour(cr, 0x8d5a36);
    roundRectPath(cr, 0, 4, 160, 60, 14);
    cairo_fill(cr);
    setColour(cr, 0xfff3d6);
    roundRectPath(cr, 0, 0, 160, 58, 14);
    cairo_fill(cr);
    return out;
}

Canvas paintFoodShutter() {
    // Wooden planks, drawn across the whole picture because the row stretches it.
    Canvas out(310, 150);
    cairo_t* cr = out.cr();
    setColour(cr, 0x9c6b3f);
    cairo_paint(cr);
    for (int plank = 0; plank < 5; ++plank) {
        setColour(cr, plank % 2 ? 0xb07b4a : 0xa8733f);
        // Planks are 30 apart and 26 high: the first covers y = 2 to 28, the next 32 to 58. The
        // base colour painted before shows in the gap of 4 as the joint.
        cairo_rectangle(cr, 0, plank * 30 + 2, 310, 26);
        cairo_fill(cr);
    }
    setColour(cr, 0x5d3a1f);
    cairo_set_line_width(cr, 4);
    cairo_rectangle(cr, 2, 2, 306, 146);
    cairo_stroke(cr);
    return out;
}

void addMenu(Catalog& c) {
    // The three headers share one shape and differ only in their colours, so one can replace
    // another without moving anything.
    c.images.push_back({"img/common", "tabwindow_head00.png", [] { return paintTabHeader(0xf6a35c, 0xd9743a); }});
    c.images.push_back({"img/common", "tabwindow_head01.png", [] { return paintTabHeader(0xe85050, 0xa82828); }});
    c.images.push_back({"img/common", "tabwindow_head02.png", [] { return paintTabHeader(0xffd84a, 0xf0a020); }});
    for (int face = 0; face < 5; ++face) {
        c.images.push_back({"img/common", format("ui_tabpig%02d.png", face), [face] { return paintTabPig(face); }});
    }
    c.images.push_back({"img/common", "ui_menubutton.png", [] { return paintMenuButton(); }});
    c.images.push_back({"img/common", "foodshutter.png", [] { return paintFoodShutter(); }});
}

// ---------------------------------------------------------------------------------------
// Popups: the video button in its dim and bright look (the popups blink between them).
// ---------------------------------------------------------------------------------------
Canvas paintVideoButton(bool bright) {
    // Both looks use the same shapes and change only colours and shine, so nothing shifts when
    // they alternate. The dark shape reaches y = 80 and the face ends at 72, leaving an edge 8
    // high.
    Canvas out(220, 80);
    cairo_t* cr = out.cr();
    setColour(cr, bright ? 0xb8461e : 0x8a3a20);
    roundRectPath(cr, 0, 6, 220, 74, 18);
    cairo_fill(cr);
    setColour(cr, bright ? 0xff8a3d : 0xd9743a);
    roundRectPath(cr, 0, 0, 220, 72, 18);
    cairo_fill(cr);
    setColour(cr, 0xffffff, bright ? 0.45 : 0.2);
    roundRectPath(cr, 10, 6, 200, 22, 11);
    cairo_fill(cr);
    drawEmoji(cr, U'\U0001F3AC', 201, 20, 24);  // a badge in the corner, clear of the title
    return out;
}

// A dialog button: a rounded face over its darker edge, a shine along the top and a thin
// outline, so it reads as something to press. Pressed, the face sinks onto its edge and
// darkens. `face` and `edge` are the colours; the title is the layout's.
Canvas paintDialogButton(unsigned face, unsigned edge, unsigned outline, bool pressed) {
    Canvas out(220, 80);
    cairo_t* cr = out.cr();
    // sink lowers the top of the face and shortens it by as much, so its bottom stays at y = 70: 2
    // + 68 at rest, 7 + 63 pressed. The edge below keeps the same 8 rows in both looks.
    const double sink = pressed ? 5 : 0;
    setColour(cr, 0x000000, 0.18);
    // The shadow ends at y = 80, 2 below the edge shape drawn over it, so only a thin rim of it
    // shows at the bottom.
    roundRectPath(cr, 2, 10, 216, 70, 18);
    cairo_fill(cr);
    setColour(cr, edge);
    roundRectPath(cr, 2, 8, 216, 70, 18);
    cairo_fill(cr);
    setColour(cr, face);
    roundRectPath(cr, 2, 2 + sink, 216, 68 - sink, 18);
    cairo_fill(cr);
    if (pressed) {
        setColour(cr, 0x000000, 0.12);
        roundRectPath(cr, 2, 2 + sink, 216, 68 - sink, 18);
        cairo_fill(cr);
    } else {
        setColour(cr, 0xffffff, 0.35);
        roundRectPath(cr, 14, 8, 192, 20, 10);
        cairo_fill(cr);
    }
    setColour(cr, outline);
    cairo_set_line_width(cr, 3);
    // Half the line width is 1.5, so insetting by 1.5 from the face puts the outline's outer side
    // on the face's border, at x = 2 and x = 218. Adding sink keeps it there when pressed.
    roundRectPath(cr, 3.5, 3.5 + sink, 213, 65 - sink, 17);
    cairo_stroke(cr);
    return out;
}

void addPopups(Catalog& c) {
    c.images.push_back({"img/common", "ui_sharebutton02.png", [] { return paintVideoButton(false); }});
    c.images.push_back({"img/common", "ui_sharebutton03.png", [] { return paintVideoButton(true); }});
    // Buttons of the dialogs: green for what moves on (buy, yes, OK), cream for what goes back
    // (close, cancel, no), blue for sharing; each with its pressed look.
    struct Look {
        const char* name;
        unsigned face, edge, outline;
    };
    // look refers to an entry of a temporary list that is gone after the loop, so the lambdas
    // below copy the whole struct. The copied name pointer stays valid because it points to a
    // string literal.
    for (const Look& look :
         {Look{"ui_button_go", 0x4caf50, 0x2e7d32, 0x1b5e20}, Look{"ui_button_back", 0xfff6e0, 0xc9a27a, 0x8a5a34},
          Look{"ui_button_share", 0x42a5f5, 0x1e6fb8, 0x124e86}}) {
        // The suffix 00 is the look at rest and 01 the pressed one, as in ui_button_go00.png and
        // ui_button_go01.png. Both rows take their colours from the same entry.
        c.images.push_back({"img/common", std::string(look.name) + "00.png",
                            [look] { return paintDialogButton(look.face, look.edge, look.outline, false); }});
        c.images.push_back({"img/common", std::string(look.name) + "01.png",
                            [look] { return paintDialogButton(look.face, look.edge, look.outline, true); }});
    }
}

// A group of pictures enters the table only through its call here, so a new add function needs a
// line in this list.
Catalog build() {
    Catalog c;
    addPigs(c);
    addEnemies(c);
    addFarm(c);
    addEffects(c);
    addShop(c);
    addShopScreen(c);
    addMenu(c);
    addPopups(c);
    addAlbum(c);
    addStatus(c);
    return c;
}

}  // namespace

const Catalog& catalog() {
    // Built on the first call and shared by reference from then on. The language runs this
    // initialisation once even when several threads arrive together; if build() throws, the next
    // call tries again.
    static const Catalog c = build();
    return c;
}

}  // namespace artgen
