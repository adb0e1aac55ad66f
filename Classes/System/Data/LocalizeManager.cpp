/*
 * Loads a comma-separated language table and answers key lookups with the text for the current
 * language. init asks the engine for language and locale, and initFromText picks one column and
 * keeps only that column's text in table_. index_ points into table_ for the lookups, so a change
 * to the table has to be followed by indexTable. A key without an entry is returned as its own
 * text.
 */
#include "Classes/System/Data/LocalizeManager.h"

#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// The language file's layout
// ---------------------------------------------------------------------------------------------

// Engine language numbers that have a column of their own.
constexpr int kLanguageChinese = 1;
constexpr int kLanguageKorean = 8;
constexpr int kLanguageJapanese = 9;

// Columns, counted from 1. Column 1 is an id nobody reads.
constexpr int kColumnKey = 2;
constexpr int kColumnJapanese = 3;
constexpr int kColumnEnglish = 4;  // also every language without a column of its own
constexpr int kColumnKorean = 5;
constexpr int kColumnChineseTraditional = 6;
constexpr int kColumnChineseSimplified = 7;

// A field holds a line break as these two characters and a comma as the full-width one.
const std::string kEscapedLineBreak = "\\n";
const std::string kFullWidthComma = "\xEF\xBC\x8C";  // U+FF0C

// Splits at each comma and knows no quoting. Empty fields are kept so that column numbers stay
// right: "7,key,,text" gives four fields, the third empty.
std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        if (comma == std::string::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

}  // namespace

LocalizeManager* LocalizeManager::getInstance() {
    static LocalizeManager instance;
    return &instance;
}

int LocalizeManager::columnFor(int variant, int languageNumber, const std::string& languageCode) {
    switch (languageNumber) {
        case kLanguageJapanese:
            // With variant 0 the key column itself supplies the Japanese text. The variant has no
            // effect on other languages.
            return variant == 0 ? kColumnKey : kColumnJapanese;
        case kLanguageKorean:
            return kColumnKorean;
        case kLanguageChinese:
            // Searched anywhere in the locale, so "zh-Hans-CN" matches too; other Chinese locales
            // get the traditional column.
            if (languageCode.find("zh-Hans") != std::string::npos || languageCode.find("zh_CN") != std::string::npos) {
                return kColumnChineseSimplified;
            }
            return kColumnChineseTraditional;
        default:
            return kColumnEnglish;
    }
}

void LocalizeManager::init(int variant, const std::string& fileName) {
    engine::Application* application = engine::Application::getInstance();
    const int languageNumber = static_cast<int>(application->getCurrentLanguage());
    // The full locale, so "zh_CN" or "zh-Hans" picks the simplified column.
    const std::string languageCode = application->getCurrentLocale();
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(fileName);
    initFromText(variant, text, languageNumber, languageCode);
}

void LocalizeManager::initFromText(int variant, const std::string& csvText, int languageNumber,
                                   const std::string& languageCode) {
    // Cleared before the empty check, so a failed read leaves no texts of the earlier language and
    // lookups return their keys.
    table_.clear();
    index_.clear();
    if (csvText.empty()) {
        engine::log("can't get string data");
        return;
    }
    const std::size_t column = static_cast<std::size_t>(columnFor(variant, languageNumber, languageCode));

    std::size_t lineStart = 0;
    while (lineStart < csvText.size()) {
        std::size_t lineEnd = csvText.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            // The last line may lack a line break; lineStart then moves past the end and the loop
            // stops.
            lineEnd = csvText.size();
        }
        std::vector<std::string> fields = splitFields(csvText.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;

        // Done after the splitting: a full-width comma turned into a plain one earlier would cut
        // its field in two, and a restored line break would cut the line.
        for (std::string& field : fields) {
            strReplace(field, kEscapedLineBreak, "\n");
            strReplace(field, kFullWidthComma, ",");
        }
        if (fields.size() < static_cast<std::size_t>(kColumnKey)) {
            continue;  // no key on this line
        }
        const std::string& key = fields[kColumnKey - 1];
        // Only logged; the later line still overwrites the text if it reaches the wanted column.
        if (table_.count(key) != 0) {
            engine::log("key:\"%s\"が重複しています", key.c_str());
        }
        // A line too short for the column stores nothing. For Korean, column 5, "1,key,ja,en" has
        // four fields and is passed over, while a fifth field would be read as fields[4].
        if (fields.size() >= column) {
            table_[key] = fields[column - 1];
        }
    }
    indexTable();
}

std::string LocalizeManager::getStringForKey(const std::string& key) const {
    const std::string* text = findString(key);
    return text ? *text : key;
}

// The pointer leads into table_ and is valid only until the table is next loaded or replaced.
const std::string* LocalizeManager::findString(const std::string& key) const {
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : found->second;
}

void LocalizeManager::initMap(const std::map<std::string, std::string>& table) {
    table_ = table;
    indexTable();
}

void LocalizeManager::indexTable() {
    index_.clear();
    index_.reserve(table_.size());
    // Binding by reference is essential: with a copy, &value would point at a loop variable that
    // is gone after the step.
    for (const auto& [key, value] : table_) index_.emplace(key, &value);
}

void LocalizeManager::strReplace(std::string& text, const std::string& search, const std::string& replacement) {
    // An empty search text is found at every position, so the loop below would not end.
    if (search.empty()) {
        return;
    }
    std::size_t position = text.find(search, 0);
    while (position != std::string::npos) {
        text.replace(position, search.size(), replacement);
        // Goes on behind the inserted text, so a replacement that contains the search text is not
        // replaced again.
        position = text.find(search, position + replacement.size());
    }
}

std::string localized(const std::string& key) { return LocalizeManager::getInstance()->getStringForKey(key); }
