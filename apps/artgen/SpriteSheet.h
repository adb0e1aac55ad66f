#pragma once
// A sprite sheet: named frames packed into one texture, written as a PNG and a plist in the
// format texture packers export (format 2: frames dict with frame, offset, rotated,
// sourceColorRect and sourceSize; metadata with textureFileName and size).

#include "apps/artgen/Canvas.h"

#include <string>
#include <vector>

namespace artgen {

struct PackedFrame {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

class SpriteSheet {
public:
    // Frames are kept in the order added; a repeated name throws.
    void add(const std::string& frameName, Canvas frame);
    size_t size() const { return frames_.size(); }

    // Places the frames in rows (shelf packing, 2 pixels apart) no wider than maxWidth.
    // Returns the placements and sets the texture size.
    std::vector<PackedFrame> pack(int maxWidth, int& textureWidth, int& textureHeight) const;

    // Writes <dir>/<sheetName>.png and <dir>/<sheetName>.plist.
    void write(const std::string& dir, const std::string& sheetName, int maxWidth = 2048) const;

private:
    struct Entry {
        std::string name;
        Canvas canvas;
    };
    std::vector<Entry> frames_;
};

// The plist text for the given placements (kept apart from drawing so it can be tested).
std::string sheetPlist(const std::vector<PackedFrame>& frames, const std::string& textureFile, int textureWidth,
                       int textureHeight);

}  // namespace artgen
