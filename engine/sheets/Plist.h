#pragma once
// Property-list XML (the description format of sprite sheets and particle systems) read into
// a small value tree. Dictionaries keep their keys sorted; numbers are doubles; <data> keeps
// its base64 text. Reading never throws: a malformed document yields false and a message.
#include <map>
#include <string>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { Null, String, Integer, Real, Boolean, Date, Data, Array, Dict };

    PlistValue() = default;
    static PlistValue makeString(Type type, std::string text);
    static PlistValue makeNumber(Type type, double number);
    static PlistValue makeBoolean(bool value);
    static PlistValue makeArray() {
        PlistValue v;
        v.type_ = Type::Array;
        return v;
    }
    static PlistValue makeDict() {
        PlistValue v;
        v.type_ = Type::Dict;
        return v;
    }

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    // The value as text: strings as they are, numbers in decimal, booleans "true"/"false".
    std::string asString() const;
    // The value as a number: numbers, booleans (1/0) and strings holding a number.
    double asNumber(double fallback = 0.0) const;
    bool asBool(bool fallback = false) const;

    // ---- dictionaries (a missing key or a non-dictionary gives the null value)
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    double getNumber(const std::string& key, double fallback = 0.0) const;
    float getFloat(const std::string& key, float fallback = 0.0f) const {
        return static_cast<float>(getNumber(key, fallback));
    }
    // Numbers beyond an int are clamped to its range; one that is not a number gives fallback.
    int getInt(const std::string& key, int fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    const std::map<std::string, PlistValue>& entries() const { return dict_; }
    std::map<std::string, PlistValue>& entries() { return dict_; }

    // ---- arrays
    const std::vector<PlistValue>& items() const { return array_; }
    std::vector<PlistValue>& items() { return array_; }

private:
    Type type_ = Type::Null;
    std::string text_;
    double number_ = 0.0;
    bool bool_ = false;
    std::vector<PlistValue> array_;
    std::map<std::string, PlistValue> dict_;
};

// Parses a property-list document; on failure `error` says what is wrong.
bool parsePlist(const std::string& xml, PlistValue& root, std::string& error);

// Reads and parses a file found through the file search paths. Logs one line and returns
// false when the file is missing or malformed.
bool loadPlistFile(const std::string& file, PlistValue& root);

// Reads the "{x,y}" and "{{x,y},{w,h}}" texts of sprite-sheet descriptions: every number in
// the text in order. False when the count differs from `expected` or a number is malformed.
bool parseBracedNumbers(const std::string& text, size_t expected, std::vector<float>& numbers);

}  // namespace engine
