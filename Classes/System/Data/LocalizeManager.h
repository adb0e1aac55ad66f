#pragma once
// The language table. Every text the game shows, and every format or image-name pattern it
// fills in, is looked up here first: the key is the Japanese text exactly as the game writes
// it, the value the text for the device's language. A key the table lacks comes back
// unchanged, so a missing table shows the Japanese texts.

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

class LocalizeManager {
public:
    static LocalizeManager* getInstance();

    // Fills the table from the language file `fileName` (found through the engine's file
    // utilities) for the device's language. `variant` 1 shows Japanese devices the Japanese
    // column, 0 the keys themselves; the game passes 1.
    void init(int variant, const std::string& fileName);

    // The parsing and column choice of init() over text already read: `languageNumber` is the
    // engine's language number, `languageCode` the device's full code ("zh-Hans-CN").
    void initFromText(int variant, const std::string& csvText, int languageNumber, const std::string& languageCode);

    // The text for `key`, or `key` itself when the table has no entry for it.
    std::string getStringForKey(const std::string& key) const;
    // The table's text for `key` without a copy; null when the table has no entry for it.
    // Valid until the table is loaded again.
    const std::string* findString(const std::string& key) const;

    // Replaces the whole table.
    void initMap(const std::map<std::string, std::string>& table);
    const std::map<std::string, std::string>& getMap() const { return table_; }

    // Replaces every occurrence of `search` in `text`, scanning on after each inserted
    // replacement so it is never searched again. An empty `search` changes nothing.
    static void strReplace(std::string& text, const std::string& search, const std::string& replacement);

    // Column of the language file (counted from 1) a device shows.
    static int columnFor(int variant, int languageNumber, const std::string& languageCode);

private:
    LocalizeManager() = default;
    void indexTable();

    std::map<std::string, std::string> table_;
    // The same entries hashed: texts are looked up many times a frame (formats, picture
    // names), and the ordered table compares strings all the way down.
    std::unordered_map<std::string_view, const std::string*> index_;
};

// `key` passed through the game's language table: the one lookup every text, format and
// image-name pattern goes through.
std::string localized(const std::string& key);
