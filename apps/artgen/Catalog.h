#pragma once
// Every picture the farm needs, as a table: single images and sprite sheets, each with the
// folder under res/ it goes to and the function that paints it. Adding a picture is one row
// (or one loop over a pattern) in Catalog.cpp.

#include "apps/artgen/Canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace artgen {

using Painter = std::function<Canvas()>;

struct ImageRow {
    std::string dir;   // folder below the output root, e.g. "img/piglist"
    std::string file;  // file name, e.g. "pigicon_000.png"
    Painter paint;
};

struct FrameRow {
    std::string name;  // sprite-frame name, e.g. "pig_000_00.png"
    Painter paint;
};

struct SheetRow {
    std::string dir;
    std::string sheet;  // base name of the .plist and .png, e.g. "pig000"
    std::vector<FrameRow> frames;
};

// A file written by its own function (particle descriptions and their textures).
struct FileRow {
    std::string dir;
    std::string file;
    std::function<void(const std::string& path)> write;
};

struct Catalog {
    std::vector<ImageRow> images;
    std::vector<SheetRow> sheets;
    std::vector<FileRow> files;
};

const Catalog& catalog();

// The status screen's pictures (StatusPainter.cpp).
void addStatus(Catalog& c);

}  // namespace artgen
