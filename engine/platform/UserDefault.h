#pragma once
// The engine's stored-settings facility: typed values by key in "UserDefault.xml" in the
// writable directory. Every setter rewrites the file at once (atomically), so a value
// survives a crash as soon as the setter returns. A damaged file is logged, kept aside
// under a dated name and replaced by an empty store.
#include <map>
#include <string>

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);

    // Removes one key (no-op when absent).
    void deleteValueForKey(const char* key);
    // Writes the file now (setters already do; kept for callers used to flushing).
    void flush();

    // The file this store reads and writes.
    std::string getFilePath() const;

private:
    UserDefault() = default;
    // Loads the file when the writable directory changed since the last access.
    void ensureLoaded();
    bool find(const char* key, std::string& out);
    void store(const char* key, const std::string& value);
    void load();
    void save();

    std::string loadedPath_;
    std::map<std::string, std::string> values_;
};

}  // namespace engine
