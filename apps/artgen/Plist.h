#pragma once
// Writes property-list XML (the format of sprite-sheet and particle descriptions).

#include <tinyxml2.h>

#include <string>
#include <vector>

namespace artgen {

class PlistWriter {
public:
    PlistWriter();
    void beginDict(const std::string& key);
    void endDict();
    void string(const std::string& key, const std::string& value);
    void integer(const std::string& key, long long value);
    void real(const std::string& key, double value);
    void boolean(const std::string& key, bool value);
    // The whole document, with the XML declaration and the plist doctype.
    std::string text() const;

private:
    void key(const std::string& name);
    tinyxml2::XMLDocument doc_;
    std::vector<tinyxml2::XMLElement*> open_;
};

// Writes a file; throws std::runtime_error naming the path when it cannot.
void writeTextFile(const std::string& path, const std::string& text);

}  // namespace artgen
