/*
 * Packs named frames into one texture and writes the picture together with a plist that says where
 * each frame sits. Frames are collected first through add, then write runs pack to place them,
 * paints them at those places and hands the same placements to sheetPlist, so picture and plist
 * agree. The order of adding decides the layout, since nothing is sorted by size.
 */
#include "apps/artgen/SpriteSheet.h"

#include "apps/artgen/Plist.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace artgen {

namespace {
constexpr int kPadding = 2;

std::string rectText(int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," + std::to_string(h) +
           "}}";
}
}  // namespace

void SpriteSheet::add(const std::string& frameName, Canvas frame) {
    for (const Entry& e : frames_) {
        if (e.name == frameName) throw std::runtime_error("frame " + frameName + " added twice");
    }
    frames_.push_back(Entry{frameName, std::move(frame)});
}

// Fills rows from left to right and starts a new one when a frame no longer fits. With maxWidth
// 100 and frames of 50x20, 40x30 and 60x10, the first two land at (2,2) and (54,2), the third at
// (2,34), and the texture becomes 96x46.
std::vector<PackedFrame> SpriteSheet::pack(int maxWidth, int& textureWidth, int& textureHeight) const {
    std::vector<PackedFrame> out;
    int x = kPadding, y = kPadding, rowHeight = 0;
    textureWidth = 0;
    for (const Entry& e : frames_) {
        const int w = e.canvas.width(), h = e.canvas.height();
        // Only the width is limited; the height grows with the rows. This check also guarantees
        // that a frame fits at the start of a fresh row, so the wrap below never leaves an empty
        // one.
        if (w + 2 * kPadding > maxWidth) throw std::runtime_error("frame " + e.name + " is wider than the sheet");
        if (x + w + kPadding > maxWidth) {
            x = kPadding;
            y += rowHeight + kPadding;
            rowHeight = 0;
        }
        out.push_back(PackedFrame{e.name, x, y, w, h});
        x += w + kPadding;
        rowHeight = std::max(rowHeight, h);
        textureWidth = std::max(textureWidth, x);
    }
    textureHeight = y + rowHeight + kPadding;
    return out;
}

void SpriteSheet::write(const std::string& dir, const std::string& sheetName, int maxWidth) const {
    int tw = 0, th = 0;
    const std::vector<PackedFrame> placed = pack(maxWidth, tw, th);
    Canvas texture(tw, th);
    // pack returns one placement per frame in the order of frames_, so the same index serves both
    // lists.
    for (size_t i = 0; i < placed.size(); ++i) texture.paint(frames_[i].canvas, placed[i].x, placed[i].y);
    texture.writePng(dir + "/" + sheetName + ".png");
    writeTextFile(dir + "/" + sheetName + ".plist", sheetPlist(placed, sheetName + ".png", tw, th));
}

std::string sheetPlist(const std::vector<PackedFrame>& frames, const std::string& textureFile, int textureWidth,
                       int textureHeight) {
    PlistWriter plist;
    plist.beginDict("frames");
    for (const PackedFrame& f : frames) {
        plist.beginDict(f.name);
        plist.string("frame", rectText(f.x, f.y, f.width, f.height));
        // Frames are packed whole and upright, hence no offset, no rotation and a source rectangle
        // that covers the full frame.
        plist.string("offset", "{0,0}");
        plist.boolean("rotated", false);
        plist.string("sourceColorRect", rectText(0, 0, f.width, f.height));
        plist.string("sourceSize", "{" + std::to_string(f.width) + "," + std::to_string(f.height) + "}");
        plist.endDict();
    }
    plist.endDict();
    plist.beginDict("metadata");
    plist.integer("format", 2);
    plist.string("realTextureFileName", textureFile);
    plist.string("size", "{" + std::to_string(textureWidth) + "," + std::to_string(textureHeight) + "}");
    plist.string("textureFileName", textureFile);
    plist.endDict();
    return plist.text();
}

}  // namespace artgen
