#pragma once
// Typed access to the properties of one JSON object of a layout file. Every getter returns
// nothing when the property is absent; when it is present with the wrong type or out of
// range it logs one line naming the file, the node and the property, and returns nothing,
// so the caller simply skips it.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include <rapidjson/document.h>

#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine::loader {

class PropertyReader {
public:
    // `where` names the object in log lines, e.g. "\"popupbasic\": node \"itemname\" (Text)".
    PropertyReader(const rapidjson::Value& object, std::string where);

    bool has(const char* key) const;
    const rapidjson::Value* raw(const char* key) const;

    std::optional<float> number(const char* key) const;
    std::optional<int> integer(const char* key) const;
    std::optional<bool> boolean(const char* key) const;
    std::optional<std::string> string(const char* key) const;
    // [x, y] or {"x": .., "y": ..}.
    std::optional<Vec2> vec2(const char* key) const;
    // A number (both axes) or [x, y].
    std::optional<Vec2> scale(const char* key) const;
    // [width, height] or {"width": .., "height": ..}, not negative.
    std::optional<Size> size(const char* key) const;
    // [r, g, b] (an alpha, if given, is ignored) or "#RRGGBB"; channels 0..255.
    std::optional<Color3B> color3(const char* key) const;
    // [r, g, b] or [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA".
    std::optional<Color4B> color4(const char* key) const;
    // 0..255.
    std::optional<uint8_t> byte(const char* key) const;
    // A string that must be one of `choices` (compared without case); its index.
    std::optional<size_t> choice(const char* key, std::initializer_list<const char*> choices) const;

    // Logs each property that is not in `known`.
    void reportUnknown(std::initializer_list<std::initializer_list<const char*>> known) const;
    void fail(const char* key, const char* expected) const;
    const std::string& where() const { return where_; }

private:
    std::optional<Color4B> colorValue(const char* key, bool withAlpha) const;
    // One bit of `names_` for a property name of this length and these end characters.
    static uint64_t nameBit(const char* name, size_t length);

    const rapidjson::Value& object_;
    std::string where_;
    // The bits of the object's member names: a node is asked for every property it may have
    // and holds few of them, so most questions are answered without a search.
    uint64_t names_ = 0;
};

}  // namespace engine::loader
