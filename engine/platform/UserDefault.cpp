/*
 * Keeps settings as text in a sorted map that mirrors one XML file. Getters look the text up and
 * parse it, falling back to the caller's default when it is absent or does not parse; setters turn
 * the value into text and pass it to store(), which saves the whole map if something changed. Each
 * access first goes through ensureLoaded(), so moving the writable directory switches to the file
 * there.
 */
#include "engine/platform/UserDefault.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <tinyxml2.h>

#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

constexpr const char* kFileName = "UserDefault.xml";
constexpr const char* kRootName = "userDefaultRoot";
// Keys that are not valid XML element names are kept in <entry key="...">value</entry>.
constexpr const char* kEntryName = "entry";

bool isXmlName(const std::string& key) {
    if (key.empty()) return false;
    auto startChar = [](unsigned char c) { return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto nameChar = [&](unsigned char c) { return startChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9'); };
    if (!startChar(static_cast<unsigned char>(key[0]))) return false;
    // XML reserves names that begin with "xml" in any mix of cases, so such keys go into an entry
    // element.
    if (key.size() >= 3 && (key[0] == 'x' || key[0] == 'X') && (key[1] == 'm' || key[1] == 'M') &&
        (key[2] == 'l' || key[2] == 'L'))
        return false;
    for (unsigned char c : key)
        if (!nameChar(c)) return false;
    // The key "entry" is refused as well and is stored as <entry key="entry">.
    return key != kEntryName;
}

// Gives, for example, "20240305-070809" for 5 March 2024, 07:08:09 local time. It reads Clock, so
// a fixed clock fixes the suffix too.
std::string datedSuffix() {
    std::tm t = Clock::localTime();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buffer;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    static UserDefault instance;
    return &instance;
}

std::string UserDefault::getFilePath() const { return FileUtils::getInstance()->getWritablePath() + kFileName; }

void UserDefault::ensureLoaded() {
    std::string path = getFilePath();
    // loadedPath_ starts empty and a file path never is, so the first access always loads.
    if (path == loadedPath_) return;
    // Set before load(), which reads it, and kept even if loading fails, so a damaged file is not
    // processed again at each access.
    loadedPath_ = path;
    load();
}

void UserDefault::load() {
    values_.clear();
    FileUtils* files = FileUtils::getInstance();
    // No file is the normal state of a first start: the store is just empty and nothing is logged.
    if (!files->isFileExist(loadedPath_)) return;
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLError error = doc.LoadFile(loadedPath_.c_str());
    const tinyxml2::XMLElement* root = error == tinyxml2::XML_SUCCESS ? doc.FirstChildElement(kRootName) : nullptr;
    if (!root) {
        std::string aside = loadedPath_ + ".damaged-" + datedSuffix();
        // The damaged file has to be moved before the next save, which would write over it.
        bool moved = files->renameFile(loadedPath_, aside);
        log("UserDefault: %s is damaged (%s); %s, starting with empty settings", loadedPath_.c_str(),
            error == tinyxml2::XML_SUCCESS ? "no root element" : doc.ErrorStr(),
            moved ? ("kept as " + aside).c_str() : "it could not be moved aside");
        return;
    }
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        std::string key = e->Name();
        if (key == kEntryName && e->Attribute("key")) key = e->Attribute("key");
        const char* text = e->GetText();
        // GetText gives null for an element without text, which stands for an empty value. If a
        // key occurs twice, the later one wins.
        values_[key] = text ? text : "";
    }
}

void UserDefault::save() {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement(kRootName);
    doc.InsertEndChild(root);
    for (const auto& [key, value] : values_) {
        tinyxml2::XMLElement* e;
        if (isXmlName(key)) {
            e = doc.NewElement(key.c_str());
        } else {
            e = doc.NewElement(kEntryName);
            e->SetAttribute("key", key.c_str());
        }
        e->SetText(value.c_str());
        root->InsertEndChild(e);
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // A failed write is only logged. The map keeps the new value, so the running program sees it
    // and the next save tries again.
    if (!FileUtils::getInstance()->writeStringToFile(printer.CStr(), loadedPath_))
        log("UserDefault: could not write %s", loadedPath_.c_str());
}

bool UserDefault::find(const char* key, std::string& out) {
    ensureLoaded();
    if (!key) return false;
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    out = it->second;
    return true;
}

void UserDefault::store(const char* key, const std::string& value) {
    ensureLoaded();
    if (!key) return;
    auto it = values_.find(key);
    // Setting the value already stored costs no file write. An absent key is still stored when its
    // new value is empty.
    if (it != values_.end() && it->second == value) return;
    values_[key] = value;
    save();
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    std::string text;
    if (!find(key, text)) return defaultValue;
    // Only these two exact words count; a stored "1" or "TRUE" gives the default.
    if (text == "true") return true;
    if (text == "false") return false;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    std::string text;
    if (!find(key, text) || text.empty()) return defaultValue;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // Rejects what does not fit as a whole: "12x" stops at the x, and 3000000000 fits a 64-bit
    // long but not an int. Both give the default instead of a cut-off number.
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return defaultValue;
    return static_cast<int>(value);
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    std::string text;
    if (!find(key, text) || text.empty()) return defaultValue;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    return *end == '\0' ? value : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::string text;
    return find(key, text) ? text : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) { store(key, value ? "true" : "false"); }

void UserDefault::setIntegerForKey(const char* key, int value) { store(key, std::to_string(value)); }

void UserDefault::setDoubleForKey(const char* key, double value) {
    char buffer[40];
    // Seventeen significant digits are enough for a double to read back as exactly the same value.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    store(key, buffer);
}

void UserDefault::setStringForKey(const char* key, const std::string& value) { store(key, value); }

void UserDefault::deleteValueForKey(const char* key) {
    ensureLoaded();
    if (key && values_.erase(key) > 0) save();
}

void UserDefault::flush() {
    // Must come before the save: without it, a flush as the first call would have no path and only
    // an empty map to write.
    ensureLoaded();
    save();
}

}  // namespace engine
