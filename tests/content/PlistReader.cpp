/*
 * Loads property lists with tinyxml2 and turns them into plain structs and maps. Both readers take
 * the top-level dict, then pair each key element with the element right after it, because a plist
 * dict stores keys and values as siblings. The file readers return nullopt with a reason in the
 * error string. Elements belong to the local document, so their text is copied into strings before
 * it goes out of scope.
 */
#include "tests/content/PlistReader.h"

#include <tinyxml2.h>

#include <cstdio>

namespace contenttest {

using tinyxml2::XMLElement;

std::optional<Rect> parseRect(const std::string& text) {
    Rect r;
    char tail = 0;
    // The %c captures the last brace, because sscanf does not report whether literal text after
    // its final conversion matched. "{{1,2},{3,4}" therefore gives 4 conversions instead of 5 and
    // is refused.
    if (std::sscanf(text.c_str(), "{{%d,%d},{%d,%d}%c", &r.x, &r.y, &r.w, &r.h, &tail) != 5 || tail != '}') {
        return std::nullopt;
    }
    return r;
}

namespace {

XMLElement* rootDict(tinyxml2::XMLDocument& doc, const std::string& path, std::string& error) {
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        error = "cannot parse " + path;
        return nullptr;
    }
    XMLElement* plist = doc.FirstChildElement("plist");
    XMLElement* dict = plist ? plist->FirstChildElement("dict") : nullptr;
    if (!dict) error = path + " has no plist dict";
    return dict;
}

// The value element that follows <key>name</key> in a dict.
XMLElement* valueOf(XMLElement* dict, const std::string& name) {
    for (XMLElement* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        if (k->GetText() && name == k->GetText()) return k->NextSiblingElement();
    }
    return nullptr;
}

// GetText is null for an absent text child, so a missing element, an empty one and a nested dict
// all become "".
std::string textOf(XMLElement* e) { return e && e->GetText() ? e->GetText() : ""; }

}  // namespace

std::optional<SheetInfo> readSheet(const std::string& path, std::string& error) {
    tinyxml2::XMLDocument doc;
    XMLElement* dict = rootDict(doc, path, error);
    if (!dict) return std::nullopt;
    XMLElement* frames = valueOf(dict, "frames");
    XMLElement* meta = valueOf(dict, "metadata");
    if (!frames || !meta || std::string(frames->Name()) != "dict" || std::string(meta->Name()) != "dict") {
        error = path + " lacks frames or metadata";
        return std::nullopt;
    }
    SheetInfo info;
    info.textureFile = textOf(valueOf(meta, "textureFileName"));
    if (std::sscanf(textOf(valueOf(meta, "size")).c_str(), "{%d,%d}", &info.width, &info.height) != 2) {
        error = path + " has no texture size";
        return std::nullopt;
    }
    for (XMLElement* k = frames->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        XMLElement* f = k->NextSiblingElement();
        if (!f || std::string(f->Name()) != "dict") continue;
        const auto rect = parseRect(textOf(valueOf(f, "frame")));
        const auto source = parseRect(textOf(valueOf(f, "sourceColorRect")));
        // A plist boolean is an empty <true/> or <false/> element without text, so the check below
        // tests the pointer, not the text.
        XMLElement* rotated = valueOf(f, "rotated");
        if (!rect || !source || !rotated || textOf(valueOf(f, "offset")).empty() ||
            textOf(valueOf(f, "sourceSize")).empty()) {
            error = path + ": frame " + textOf(k) + " lacks frame, offset, rotated, sourceColorRect or sourceSize";
            return std::nullopt;
        }
        // Only the frame rectangle is kept; the other fields just have to be present.
        info.frames[textOf(k)] = *rect;
    }
    return info;
}

std::optional<std::map<std::string, std::string>> readFlatDict(const std::string& path, std::string& error) {
    tinyxml2::XMLDocument doc;
    XMLElement* dict = rootDict(doc, path, error);
    if (!dict) return std::nullopt;
    std::map<std::string, std::string> out;
    for (XMLElement* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        out[textOf(k)] = textOf(k->NextSiblingElement());
    }
    return out;
}

}  // namespace contenttest
