#pragma once
// Sprite sheets: a PNG texture with a plist describing its frames, in the formats texture
// packers export (format 0: numeric keys; 1 and 2: "frame", "offset", "rotated",
// "sourceSize"; 3: "textureRect", "spriteOffset", "textureRotated", "spriteSourceSize" and
// aliases). A rotated frame is stored in the texture turned 90 degrees clockwise; its
// rectangle keeps the upright size. Trimmed frames keep their untrimmed size and the offset
// of the trimmed area's centre from the untrimmed centre (y up).
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

class PlistValue;

struct SheetFrame {
    std::string name;
    Rect rect;  // in texture pixels, origin top-left, upright size
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

struct SheetDescription {
    std::string textureFile;  // as the metadata names it (relative to the plist), may be empty
    Size textureSize;
    int format = 0;
    std::vector<SheetFrame> frames;
};

// Reads a parsed sheet plist. Frames with unreadable geometry are skipped and named in
// `error` (the rest are kept); false only when the document is no sheet at all.
bool readSpriteSheet(const PlistValue& root, SheetDescription& sheet, std::string& error);

class SpriteSheetLoader {
public:
    // Adds every frame of the sheet to the sprite-frame cache under its name (and aliases).
    // The texture is the one the metadata names, looked up beside the plist first, or the
    // plist's own name with ".png". Returns the number of frames added; a missing or
    // malformed sheet is logged once and adds none.
    static size_t addSpriteFramesWithFile(const std::string& plistFile);
    // The same with the texture given.
    static size_t addSpriteFramesWithFile(const std::string& plistFile, const std::string& textureFile);
    // Removes the frames a sheet added.
    static void removeSpriteFramesFromFile(const std::string& plistFile);
    // Whether the sheet was loaded already (loading again replaces its frames).
    static bool isSheetLoaded(const std::string& plistFile);

    // The texture file of a sheet: `name` beside the plist when such a file exists, else
    // `name` through the search paths, else beside the plist (to be reported when drawn).
    static std::string resolveTexturePath(const std::string& plistFile, const std::string& name);
};

}  // namespace engine
