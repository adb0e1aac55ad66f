/*
 * Turns property-list XML into a tree of PlistValue and reads values back out with fallbacks.
 * loadPlistFile finds and reads the file, parsePlist checks the XML and picks the top value, and
 * parseElement walks down from there, building one value per element. Failures travel up as false
 * with a message, which loadPlistFile logs. The getters do not fail: a missing key leads to the
 * null value, and a value that does not convert gives the fallback or empty text.
 * parseBracedNumbers stands apart and splits texts that pack several numbers.
 */
#include "engine/sheets/Plist.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

// ---------------------------------------------------------------- values

PlistValue PlistValue::makeString(Type type, std::string text) {
    // The type must be String, Date or Data, because asString() gives the text back for these
    // alone.
    PlistValue v;
    v.type_ = type;
    v.text_ = std::move(text);
    return v;
}

PlistValue PlistValue::makeNumber(Type type, double number) {
    PlistValue v;
    v.type_ = type;
    v.number_ = number;
    return v;
}

PlistValue PlistValue::makeBoolean(bool value) {
    PlistValue v;
    v.type_ = Type::Boolean;
    v.bool_ = value;
    return v;
}

std::string PlistValue::asString() const {
    switch (type_) {
        case Type::String:
        case Type::Date:
        case Type::Data:
            return text_;
        case Type::Integer:
            return std::to_string(static_cast<long long>(number_));
        case Type::Real: {
            char buf[64];
            // %g keeps six significant digits: 1234567.0 becomes "1.23457e+06", while 0.5 stays
            // "0.5".
            std::snprintf(buf, sizeof buf, "%g", number_);
            return buf;
        }
        case Type::Boolean:
            return bool_ ? "true" : "false";
        default:
            return "";
    }
}

double PlistValue::asNumber(double fallback) const {
    switch (type_) {
        case Type::Integer:
        case Type::Real:
            return number_;
        case Type::Boolean:
            return bool_ ? 1.0 : 0.0;
        case Type::String: {
            const char* begin = text_.c_str();
            char* end = nullptr;
            errno = 0;
            // Takes the number at the start and passes over what follows: "12px" gives 12, where
            // parseNumber below refuses it. Text without a number, or with one beyond a double's
            // range, gives the fallback.
            double value = std::strtod(begin, &end);
            if (end == begin || errno == ERANGE) {
                return fallback;
            }
            return value;
        }
        default:
            return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const {
    switch (type_) {
        case Type::Boolean:
            return bool_;
        case Type::Integer:
        case Type::Real:
            return number_ != 0.0;
        case Type::String:
            if (text_ == "true" || text_ == "YES" || text_ == "1") return true;
            if (text_ == "false" || text_ == "NO" || text_ == "0") return false;
            return fallback;
        default:
            return fallback;
    }
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    // One shared null outlives the call, so the returned reference is valid for a missing key too
    // and lookups can be chained: root["a"]["b"] is null when "a" is absent.
    static const PlistValue null;
    if (type_ != Type::Dict) {
        return null;
    }
    auto it = dict_.find(key);
    return it == dict_.end() ? null : it->second;
}

bool PlistValue::has(const std::string& key) const { return type_ == Type::Dict && dict_.count(key) > 0; }

std::string PlistValue::getString(const std::string& key, const std::string& fallback) const {
    // Only a missing or null entry takes the fallback. An empty string comes back empty, and so
    // does an array or a dictionary.
    const PlistValue& v = (*this)[key];
    return v.isNull() ? fallback : v.asString();
}

double PlistValue::getNumber(const std::string& key, double fallback) const { return (*this)[key].asNumber(fallback); }

int PlistValue::getInt(const std::string& key, int fallback) const {
    const double value = getNumber(key, fallback);
    // strtod accepts "nan", and NaN fails both comparisons below, so without this line it would
    // reach the cast. Within the range the cast cuts towards zero: -2.7 becomes -2.
    if (std::isnan(value)) return fallback;
    // Converting a double outside the int range is undefined: a file may hold any number.
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

bool PlistValue::getBool(const std::string& key, bool fallback) const { return (*this)[key].asBool(fallback); }

// ---------------------------------------------------------------- parsing

namespace {

// Nesting deeper than this is refused: no description format needs it, and a hostile file
// must not exhaust the stack.
constexpr int kMaxDepth = 64;

// Stricter than asNumber(): the whole text must be one number with nothing but white space around
// it. The text is null for an element without any.
bool parseNumber(const char* text, double& out) {
    if (!text) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text, &end);
    if (end == text || errno == ERANGE) {
        return false;
    }
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    return *end == '\0';
}

// Fills out from one element and calls itself with depth + 1 for the children of arrays and
// dictionaries. The top value has depth 0, so depth 64 is still read and 65 refused. On failure
// the first error goes up unchanged, and out may be half filled.
bool parseElement(const tinyxml2::XMLElement* element, PlistValue& out, std::string& error, int depth) {
    if (depth > kMaxDepth) {
        error = "nesting too deep";
        return false;
    }
    const char* name = element->Name();
    const char* text = element->GetText();
    if (std::strcmp(name, "string") == 0) {
        out = PlistValue::makeString(PlistValue::Type::String, text ? text : "");
    } else if (std::strcmp(name, "date") == 0) {
        out = PlistValue::makeString(PlistValue::Type::Date, text ? text : "");
    } else if (std::strcmp(name, "data") == 0) {
        out = PlistValue::makeString(PlistValue::Type::Data, text ? text : "");
    } else if (std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0) {
        double number = 0.0;
        if (!parseNumber(text, number)) {
            error = std::string("<") + name + "> holds \"" + (text ? text : "") + "\", not a number";
            return false;
        }
        // Only "integer" and "real" get here, so the first letter is enough to tell them apart.
        out = PlistValue::makeNumber(name[0] == 'i' ? PlistValue::Type::Integer : PlistValue::Type::Real, number);
    } else if (std::strcmp(name, "true") == 0) {
        out = PlistValue::makeBoolean(true);
    } else if (std::strcmp(name, "false") == 0) {
        out = PlistValue::makeBoolean(false);
    } else if (std::strcmp(name, "array") == 0) {
        out = PlistValue::makeArray();
        for (const auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            PlistValue item;
            if (!parseElement(child, item, error, depth + 1)) {
                return false;
            }
            out.items().push_back(std::move(item));
        }
    } else if (std::strcmp(name, "dict") == 0) {
        out = PlistValue::makeDict();
        for (const auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (std::strcmp(child->Name(), "key") != 0) {
                error = std::string("<") + child->Name() + "> where a <key> belongs in a <dict>";
                return false;
            }
            std::string key = child->GetText() ? child->GetText() : "";
            const auto* valueElement = child->NextSiblingElement();
            if (!valueElement) {
                error = "key \"" + key + "\" has no value";
                return false;
            }
            PlistValue value;
            // Two keys in a row fail here, since <key> is not a value element.
            if (!parseElement(valueElement, value, error, depth + 1)) {
                return false;
            }
            // A repeated key overwrites the earlier entry, so the last value wins.
            out.entries()[key] = std::move(value);
            // Keys and values are siblings in the XML. Moving child onto the value lets the loop's
            // own step reach the next <key>; without it the value would be taken for a key and
            // refused.
            child = valueElement;
        }
    } else {
        error = std::string("unknown element <") + name + ">";
        return false;
    }
    return true;
}

}  // namespace

bool parsePlist(const std::string& xml, PlistValue& root, std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("not well-formed XML (") + doc.ErrorStr() + ")";
        return false;
    }
    const tinyxml2::XMLElement* top = doc.RootElement();
    if (!top) {
        error = "empty document";
        return false;
    }
    // Accept a bare value as well as the usual <plist> wrapper.
    const tinyxml2::XMLElement* value = top;
    if (std::strcmp(top->Name(), "plist") == 0) {
        // Only the first element inside counts; later siblings are passed over.
        value = top->FirstChildElement();
        if (!value) {
            error = "<plist> holds no value";
            return false;
        }
    }
    // Parsed into a local, so root keeps its old content on failure. The tree holds copies of the
    // texts, because the elements die with doc.
    PlistValue parsed;
    if (!parseElement(value, parsed, error, 0)) {
        return false;
    }
    root = std::move(parsed);
    return true;
}

bool loadPlistFile(const std::string& file, PlistValue& root) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(file);
    if (path.empty()) {
        log("plist: cannot find \"%s\"", file.c_str());
        return false;
    }
    std::string text = files->getStringFromFile(path);
    std::string error;
    if (!parsePlist(text, root, error)) {
        log("plist: \"%s\" is malformed: %s", file.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Braces become spaces, so their nesting is not checked and commas alone separate the numbers:
// "{{1,2},{3,4}}" gives 1, 2, 3, 4. When the result is false, numbers may hold what was read so
// far.
bool parseBracedNumbers(const std::string& text, size_t expected, std::vector<float>& numbers) {
    numbers.clear();
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text) {
        cleaned += (c == '{' || c == '}') ? ' ' : c;
    }
    const char* p = cleaned.c_str();
    while (true) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
        // Also reached after a trailing comma, so "1,2," still counts as two numbers. Empty text
        // ends here with none, which fails the count unless 0 is expected.
        if (*p == '\0') break;
        char* end = nullptr;
        errno = 0;
        double value = std::strtod(p, &end);
        if (end == p || errno == ERANGE) {
            return false;
        }
        numbers.push_back(static_cast<float>(value));
        p = end;
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == ',') {
            ++p;
        } else if (*p != '\0') {
            // Numbers without a comma between them, as in "1 2", are refused.
            return false;
        }
    }
    return numbers.size() == expected;
}

}  // namespace engine
