/*
 * Reads sprite-sheet plists in four formats and registers their frames in the SpriteFrameCache.
 * Loading goes from the parsed plist through readSpriteSheet, which brings each format into the
 * same SheetFrame form, to a texture path and then to one SpriteFrame per entry. The names
 * registered for each sheet are remembered under its file name, and this record is what unloading,
 * reloading and isSheetLoaded work from. A mutex guards the record, and it is not held while the
 * cache is called.
 */
#include "engine/sheets/SpriteSheet.h"

#include <mutex>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/sheets/Plist.h"

namespace engine {

namespace {

// a and b change only when exactly two numbers are read, so the caller's defaults survive a
// failure. A missing key reads as empty text and fails the count.
bool readPair(const PlistValue& dict, const char* key, float& a, float& b) {
    std::vector<float> n;
    if (!parseBracedNumbers(dict.getString(key), 2, n)) {
        return false;
    }
    a = n[0];
    b = n[1];
    return true;
}

bool readRect(const PlistValue& dict, const char* key, Rect& rect) {
    std::vector<float> n;
    if (!parseBracedNumbers(dict.getString(key), 4, n)) {
        return false;
    }
    rect = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

// One frame in any of the formats; false when a geometry value is missing or malformed.
bool readFrame(const PlistValue& dict, int format, SheetFrame& frame) {
    if (!dict.isDict()) {
        return false;
    }
    switch (format) {
        case 0: {
            // Tested by key, because getFloat would turn a missing value into 0 and let the frame
            // through.
            if (!dict.has("x") || !dict.has("y") || !dict.has("width") || !dict.has("height")) {
                return false;
            }
            frame.rect = Rect(dict.getFloat("x"), dict.getFloat("y"), dict.getFloat("width"), dict.getFloat("height"));
            frame.offset = Vec2(dict.getFloat("offsetX"), dict.getFloat("offsetY"));
            float ow = dict.getFloat("originalWidth", frame.rect.size.width);
            float oh = dict.getFloat("originalHeight", frame.rect.size.height);
            // Some exporters write negative original sizes; the magnitude is meant.
            frame.originalSize = Size(ow < 0 ? -ow : ow, oh < 0 ? -oh : oh);
            return true;
        }
        case 1:
        case 2: {
            if (!readRect(dict, "frame", frame.rect)) {
                return false;
            }
            // Format 1 knows no rotation: the flag is ignored there even if present.
            frame.rotated = format == 2 && dict.getBool("rotated");
            // An absent offset keeps the default, but one that is present and malformed refuses
            // the frame. sourceSize follows the same rule.
            if (dict.has("offset") && !readPair(dict, "offset", frame.offset.x, frame.offset.y)) {
                return false;
            }
            frame.originalSize = frame.rect.size;
            if (dict.has("sourceSize") &&
                !readPair(dict, "sourceSize", frame.originalSize.width, frame.originalSize.height)) {
                return false;
            }
            return true;
        }
        case 3: {
            Size spriteSize;
            if (!readRect(dict, "textureRect", frame.rect)) {
                return false;
            }
            // A malformed spriteSize does not refuse the frame; the size from textureRect stays.
            // This has to run before originalSize is set below, which starts from the size chosen
            // here.
            if (dict.has("spriteSize") && readPair(dict, "spriteSize", spriteSize.width, spriteSize.height)) {
                frame.rect.size = spriteSize;
            }
            frame.rotated = dict.getBool("textureRotated");
            if (dict.has("spriteOffset") && !readPair(dict, "spriteOffset", frame.offset.x, frame.offset.y)) {
                return false;
            }
            frame.originalSize = frame.rect.size;
            if (dict.has("spriteSourceSize") &&
                !readPair(dict, "spriteSourceSize", frame.originalSize.width, frame.originalSize.height)) {
                return false;
            }
            for (const PlistValue& alias : dict["aliases"].items()) {
                if (!alias.asString().empty()) {
                    frame.aliases.push_back(alias.asString());
                }
            }
            return true;
        }
        default:
            return false;
    }
}

std::string directoryOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string withoutExtension(const std::string& file) {
    size_t dot = file.find_last_of('.');
    size_t slash = file.find_last_of('/');
    // A dot before the last slash belongs to a directory, so "v1.2/hero" stays whole.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return file;
    }
    return file.substr(0, dot);
}

// Frame names each loaded sheet registered, so a sheet can be unloaded or reloaded.
std::mutex s_loadedMutex;
// Callers hold s_loadedMutex while they use the map. The key is the file name exactly as it was
// passed in, so a sheet has to be removed under the spelling it was added with.
std::unordered_map<std::string, std::vector<std::string>>& loadedSheets() {
    static std::unordered_map<std::string, std::vector<std::string>> sheets;
    return sheets;
}

}  // namespace

// True with a message in error means that some frames were skipped and the rest are usable. On
// full success error is left alone, and frames are appended to the sheet, so both must come in
// empty.
bool readSpriteSheet(const PlistValue& root, SheetDescription& sheet, std::string& error) {
    const PlistValue& frames = root["frames"];
    if (!frames.isDict()) {
        error = "no \"frames\" dictionary";
        return false;
    }
    const PlistValue& metadata = root["metadata"];
    // A plist without metadata reads as format 0, the one with a plain number under each key.
    sheet.format = metadata.getInt("format", 0);
    if (sheet.format < 0 || sheet.format > 3) {
        error = "unknown format " + std::to_string(sheet.format);
        return false;
    }
    sheet.textureFile = metadata.getString("textureFileName", metadata.getString("realTextureFileName"));
    if (metadata.has("size")) {
        readPair(metadata, "size", sheet.textureSize.width, sheet.textureSize.height);
    }
    std::string skipped;
    for (const auto& entry : frames.entries()) {
        SheetFrame frame;
        frame.name = entry.first;
        if (!readFrame(entry.second, sheet.format, frame) || frame.rect.size.width < 0 || frame.rect.size.height < 0) {
            skipped += (skipped.empty() ? "" : ", ") + entry.first;
            continue;
        }
        sheet.frames.push_back(std::move(frame));
    }
    if (!skipped.empty()) {
        error = "frames with unreadable geometry skipped: " + skipped;
    }
    return true;
}

// For "ui/hero.plist" and "hero.png" it tries "ui/hero.png", then "hero.png", then the directory
// the plist was really found in. If none exists, the first is returned, so callers get a path for
// a missing texture too.
std::string SpriteSheetLoader::resolveTexturePath(const std::string& plistFile, const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    std::string beside = directoryOf(plistFile) + name;
    if (!files->fullPathForFilename(beside).empty()) {
        return beside;
    }
    if (!files->fullPathForFilename(name).empty()) {
        return name;
    }
    // The plist may have been found through a search path the relative directory misses.
    std::string fullPlist = files->fullPathForFilename(plistFile);
    if (!fullPlist.empty()) {
        std::string fullBeside = directoryOf(fullPlist) + name;
        if (files->isFileExist(fullBeside)) {
            return fullBeside;
        }
    }
    return beside;
}

size_t SpriteSheetLoader::addSpriteFramesWithFile(const std::string& plistFile) {
    return addSpriteFramesWithFile(plistFile, std::string());
}

size_t SpriteSheetLoader::addSpriteFramesWithFile(const std::string& plistFile, const std::string& textureFile) {
    PlistValue root;
    if (!loadPlistFile(plistFile, root)) {
        return 0;
    }
    SheetDescription sheet;
    std::string error;
    if (!readSpriteSheet(root, sheet, error)) {
        log("SpriteSheet: \"%s\" is not a sprite sheet: %s", plistFile.c_str(), error.c_str());
        return 0;
    }
    if (!error.empty()) {
        log("SpriteSheet: \"%s\": %s", plistFile.c_str(), error.c_str());
    }
    std::string texture = textureFile;
    if (texture.empty()) {
        std::string named = sheet.textureFile;
        if (named.empty()) {
            // The directory is cut off because resolveTexturePath puts it back: "ui/hero.plist"
            // becomes "hero.png" here.
            named = withoutExtension(plistFile.substr(directoryOf(plistFile).size())) + ".png";
        }
        texture = resolveTexturePath(plistFile, named);
    }

    // Runs after the parse, so a failed reload leaves the old frames in place, and before the
    // adding, or it would take out new frames of the same names. It locks s_loadedMutex itself and
    // so must stay above the lock_guard below, as the mutex is not recursive.
    removeSpriteFramesFromFile(plistFile);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    std::vector<std::string> names;
    for (const SheetFrame& f : sheet.frames) {
        SpriteFrame* frame = SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.originalSize);
        cache->addSpriteFrame(frame, f.name);
        names.push_back(f.name);
        for (const std::string& alias : f.aliases) {
            // An alias shares the frame object. It is recorded in names so that unloading removes
            // it too, but the returned count leaves it out.
            cache->addSpriteFrame(frame, alias);
            names.push_back(alias);
        }
    }
    std::lock_guard<std::mutex> lock(s_loadedMutex);
    loadedSheets()[plistFile] = std::move(names);
    return sheet.frames.size();
}

void SpriteSheetLoader::removeSpriteFramesFromFile(const std::string& plistFile) {
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> lock(s_loadedMutex);
        auto it = loadedSheets().find(plistFile);
        if (it == loadedSheets().end()) {
            return;
        }
        // The names are moved out under the lock and the cache is called after its release. A
        // second removal finds no entry and returns early.
        names.swap(it->second);
        loadedSheets().erase(it);
    }
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (const std::string& name : names) {
        cache->removeSpriteFrameByName(name);
    }
}

bool SpriteSheetLoader::isSheetLoaded(const std::string& plistFile) {
    std::string first;
    {
        std::lock_guard<std::mutex> lock(s_loadedMutex);
        auto it = loadedSheets().find(plistFile);
        if (it == loadedSheets().end()) {
            return false;
        }
        // A sheet without frames has no name to look up in the cache, so its entry alone makes it
        // count as loaded.
        if (it->second.empty()) {
            return true;
        }
        // Copied, because another thread may erase the entry once the lock is released. This one
        // name answers for the whole sheet.
        first = it->second.front();
    }
    // The cache may have been emptied since (a director reset): then the sheet is gone too.
    return SpriteFrameCache::getInstance()->hasSpriteFrame(first);
}

}  // namespace engine
