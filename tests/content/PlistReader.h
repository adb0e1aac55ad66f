#pragma once
// Reads the parts of sprite-sheet and particle plists the checks need, independently of the
// generator's writer, so a writer fault cannot hide itself.

#include <map>
#include <optional>
#include <string>

namespace contenttest {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct SheetInfo {
    std::map<std::string, Rect> frames;  // frame name -> its rectangle in the texture
    std::string textureFile;
    int width = 0, height = 0;
};

// Parses "{{x,y},{w,h}}"; nullopt when malformed.
std::optional<Rect> parseRect(const std::string& text);
// Reads a sheet plist; nullopt (with a reason in error) when it is not one.
std::optional<SheetInfo> readSheet(const std::string& path, std::string& error);
// Reads the top-level key/value pairs of a flat plist dict (values as text).
std::optional<std::map<std::string, std::string>> readFlatDict(const std::string& path, std::string& error);

}  // namespace contenttest
