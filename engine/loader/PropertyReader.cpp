/*
 * Typed getters fetch a member through raw, check its JSON type and range, then convert it. An
 * absent member yields nothing silently, while an unsuitable one is logged through fail first. The
 * constructor gathers a 64-bit summary of the member names, which raw consults before it searches.
 * vec2, scale and size share pairOf, the two colour getters share colorValue, and choice builds on
 * string. The reader holds a reference to the JSON object, so the document must outlive it.
 */
#include "engine/loader/PropertyReader.h"

#include <strings.h>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace engine::loader {

PropertyReader::PropertyReader(const rapidjson::Value& object, std::string where)
    : object_(object), where_(std::move(where)) {
    // A value that is not an object leaves names_ at 0, and lookups on it find nothing.
    if (!object_.IsObject()) return;
    // The summary is taken once, so a member added to the object afterwards could be missed by
    // raw.
    for (auto it = object_.MemberBegin(); it != object_.MemberEnd(); ++it)
        names_ |= nameBit(it->name.GetString(), it->name.GetStringLength());
}

// Maps a name to one of 64 bits from its length and its first and last characters. For "size" that
// is 4 * 7 + 115 * 3 + 101 = 474, and 474 & 63 = 26, so bit 26. An empty name has no end
// characters to read and takes bit 0.
uint64_t PropertyReader::nameBit(const char* name, size_t length) {
    if (length == 0) return 1;
    const auto first = static_cast<unsigned char>(name[0]);
    const auto last = static_cast<unsigned char>(name[length - 1]);
    return uint64_t{1} << ((length * 7 + first * 3 + last) & 63);
}

void PropertyReader::fail(const char* key, const char* expected) const {
    log("LayoutLoader: %s: property \"%s\" must be %s; ignored", where_.c_str(), key, expected);
}

bool PropertyReader::has(const char* key) const { return raw(key) != nullptr; }

const rapidjson::Value* PropertyReader::raw(const char* key) const {
    // One search of the members: a layout's every node is asked for every property it may
    // have, each time a popup is built from it.
    if (!object_.IsObject()) return nullptr;
    const size_t length = std::strlen(key);
    // A clear bit proves the name is absent. A set bit may belong to another name that shares it,
    // so the search below still decides. Both sides must use the same nameBit, or present members
    // would be lost.
    if ((names_ & nameBit(key, length)) == 0) return nullptr;  // no member of that name
    // StringRef wraps the key without copying it, which is enough because the temporary value
    // lasts only for this search.
    auto it = object_.FindMember(rapidjson::Value(rapidjson::StringRef(key, length)));
    return it == object_.MemberEnd() ? nullptr : &it->value;
}

std::optional<float> PropertyReader::number(const char* key) const {
    const rapidjson::Value* v = raw(key);
    if (!v) return std::nullopt;
    // Whole numbers pass as well as fractions; both are narrowed to float.
    if (!v->IsNumber()) {
        fail(key, "a number");
        return std::nullopt;
    }
    return static_cast<float>(v->GetDouble());
}

std::optional<int> PropertyReader::integer(const char* key) const {
    const rapidjson::Value* v = raw(key);
    if (!v) return std::nullopt;
    // IsInt also rejects a number written as 3.0 and one outside the 32-bit signed range.
    if (!v->IsInt()) {
        fail(key, "an integer");
        return std::nullopt;
    }
    return v->GetInt();
}

std::optional<bool> PropertyReader::boolean(const char* key) const {
    const rapidjson::Value* v = raw(key);
    if (!v) return std::nullopt;
    if (!v->IsBool()) {
        fail(key, "true or false");
        return std::nullopt;
    }
    return v->GetBool();
}

std::optional<std::string> PropertyReader::string(const char* key) const {
    const rapidjson::Value* v = raw(key);
    if (!v) return std::nullopt;
    if (!v->IsString()) {
        fail(key, "a string");
        return std::nullopt;
    }
    // Passing the length keeps a zero character inside the text from cutting it short.
    return std::string(v->GetString(), v->GetStringLength());
}

namespace {
// Reads two numbers from an array of exactly two, or from an object with members a and b. On
// failure x and y stay untouched and nothing is logged, so the caller can report the form it
// expected.
bool pairOf(const rapidjson::Value& v, const char* a, const char* b, float& x, float& y) {
    if (v.IsArray() && v.Size() == 2 && v[0].IsNumber() && v[1].IsNumber()) {
        x = static_cast<float>(v[0].GetDouble());
        y = static_cast<float>(v[1].GetDouble());
        return true;
    }
    // HasMember must come before the indexing, since RapidJSON asserts when operator[] is given a
    // missing name. Extra members are tolerated.
    if (v.IsObject() && v.HasMember(a) && v.HasMember(b) && v[a].IsNumber() && v[b].IsNumber()) {
        x = static_cast<float>(v[a].GetDouble());
        y = static_cast<float>(v[b].GetDouble());
        return true;
    }
    return false;
}
}  // namespace

std::optional<Vec2> PropertyReader::vec2(const char* key) const {
    const rapidjson::Value* v = raw(key);
    if (!v) return std::nullopt;
    float x = 0, y = 0;
    if (!pairOf(*v, "x", "y", x, y)) {
        fail(key, "[x, y]");
        return std::nullopt;
    }
    return Vec2(x, y);
}

std::optional<Vec2> PropertyReader::scale(const char* key) const {
    const rapidjson::Value* v = raw(key);
    if (!v) return std::nullopt;
    // A single number serves both axes: 0.5 gives (0.5, 0.5).
    if (v->IsNumber()) {
        const auto s = static_cast<float>(v->GetDouble());
        return Vec2(s, s);
    }
    float x = 0, y = 0;
    if (!pairOf(*v, "x", "y", x, y)) {
        fail(key, "a number or [x, y]");
        return std::nullopt;
    }
    return Vec2(x, y);
}

std::optional<Size> PropertyReader::size(const char* key) const {
    const rapidjson::Value* v = raw(key);
    if (!v) return std::nullopt;
    float w = 0, h = 0;
    // pairOf has to run first because it fills w and h. A zero side is accepted; [100, -1] is
    // refused whole.
    if (!pairOf(*v, "width", "height", w, h) || w < 0 || h < 0) {
        fail(key, "[width, height] with no negative side");
        return std::nullopt;
    }
    return Size(w, h);
}

// Parses both colour forms into four channels. withAlpha changes only the wording of the log line:
// an alpha is parsed and checked either way, and color3 drops it afterwards.
std::optional<Color4B> PropertyReader::colorValue(const char* key, bool withAlpha) const {
    const rapidjson::Value* v = raw(key);
    if (!v) return std::nullopt;
    const char* expected = withAlpha ? "[r, g, b], [r, g, b, a] or \"#RRGGBB\" with channels 0..255"
                                     : "[r, g, b] or \"#RRGGBB\" with channels 0..255";
    // Alpha starts at 255, so a colour given with three channels comes out opaque.
    int channels[4] = {255, 255, 255, 255};
    if (v->IsArray() && (v->Size() == 3 || v->Size() == 4)) {
        for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
            const rapidjson::Value& c = (*v)[i];
            if (!c.IsInt() || c.GetInt() < 0 || c.GetInt() > 255) {
                fail(key, expected);
                return std::nullopt;
            }
            channels[i] = c.GetInt();
        }
    } else if (v->IsString() && v->GetString()[0] == '#' && (v->GetStringLength() == 7 || v->GetStringLength() == 9)) {
        // Skips the '#' and takes two digits per channel: "#FF8000" gives 255, 128, 0 and leaves
        // alpha at 255. The length test above admits three or four pairs.
        const std::string hex(v->GetString() + 1);
        for (size_t i = 0; i < hex.size(); i += 2) {
            char* end = nullptr;
            const std::string pair = hex.substr(i, 2);
            const long value = std::strtol(pair.c_str(), &end, 16);
            // strtol stops at the first character it cannot use, so an end short of the terminator
            // means the pair was not fully read.
            if (!end || *end != '\0') {
                fail(key, expected);
                return std::nullopt;
            }
            channels[i / 2] = static_cast<int>(value);
        }
    } else {
        fail(key, expected);
        return std::nullopt;
    }
    return Color4B(static_cast<uint8_t>(channels[0]), static_cast<uint8_t>(channels[1]),
                   static_cast<uint8_t>(channels[2]), static_cast<uint8_t>(channels[3]));
}

std::optional<Color3B> PropertyReader::color3(const char* key) const {
    if (auto c = colorValue(key, false)) return c->rgb();
    return std::nullopt;
}

std::optional<Color4B> PropertyReader::color4(const char* key) const { return colorValue(key, true); }

std::optional<uint8_t> PropertyReader::byte(const char* key) const {
    const rapidjson::Value* v = raw(key);
    if (!v) return std::nullopt;
    // The range is checked before the narrowing, as 256 would otherwise wrap to 0.
    if (!v->IsInt() || v->GetInt() < 0 || v->GetInt() > 255) {
        fail(key, "an integer 0..255");
        return std::nullopt;
    }
    return static_cast<uint8_t>(v->GetInt());
}

// Returns the position in the list, so the order of choices must match what the caller does with
// the index. With "left" and "right", the value "RIGHT" gives 1. A value of the wrong type has
// already been logged by string.
std::optional<size_t> PropertyReader::choice(const char* key, std::initializer_list<const char*> choices) const {
    auto s = string(key);
    if (!s) return std::nullopt;
    size_t i = 0;
    for (const char* c : choices) {
        if (strcasecmp(c, s->c_str()) == 0) return i;
        ++i;
    }
    // The list of accepted words is assembled only on failure, for the log line.
    std::string expected = "one of";
    for (const char* c : choices) {
        expected += " \"";
        expected += c;
        expected += "\"";
    }
    fail(key, expected.c_str());
    return std::nullopt;
}

void PropertyReader::reportUnknown(std::initializer_list<std::initializer_list<const char*>> known) const {
    if (!object_.IsObject()) return;
    for (auto it = object_.MemberBegin(); it != object_.MemberEnd(); ++it) {
        const char* name = it->name.GetString();
        bool found = false;
        // Names may come in several groups, so a caller can combine lists. Unlike choice, the
        // comparison is case-sensitive, as lookups in raw are.
        for (const auto& group : known) {
            for (const char* k : group) {
                if (std::strcmp(k, name) == 0) {
                    found = true;
                    break;
                }
            }
            // The inner break leaves only one group; this one ends the search.
            if (found) break;
        }
        if (!found) log("LayoutLoader: %s: unknown property \"%s\"; ignored", where_.c_str(), name);
    }
}

}  // namespace engine::loader
