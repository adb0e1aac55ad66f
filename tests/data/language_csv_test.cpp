// Checks of the shipped language table: it parses under the loader's rules, every line has
// the seven columns, no key appears twice, and every text of the master tables has a row.
#include "Classes/Pigs/Coin.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/System/Data/LocalizeManager.h"

#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Id, key, Japanese, English, Korean, traditional Chinese and simplified Chinese, in that order.
constexpr std::size_t kColumns = 7;
// These numbers are passed to initFromText to choose the column, so they must match the language
// numbers the loader compares with.
constexpr int kEnglish = 0;
constexpr int kChinese = 1;
constexpr int kKorean = 8;
constexpr int kJapanese = 9;

// Binary mode keeps the bytes as they are on disk, so a stray carriage return stays visible to the
// checks. A file that cannot be opened gives an empty string, which SetUp reports.
std::string readShippedTable() {
    std::ifstream in(std::string(PIGFARM_SOURCE_DIR) + "/res/language.csv", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps empty parts, so "a,,b" gives three and an empty text gives one. That is how a blank column
// shows up as an empty field instead of shortening the line.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

class ShippedLanguageTable : public ::testing::Test {
protected:
    void SetUp() override {
        text_ = readShippedTable();
        // A fatal failure here skips the test body, so the tests may rely on the text having at
        // least one character. TearDown still runs.
        ASSERT_FALSE(text_.empty()) << "res/language.csv is missing or empty";
        engine::setLogSink([this](const std::string& line) { logged_.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to be removed before the object goes away.
        engine::setLogSink(nullptr);
        LocalizeManager::getInstance()->initMap({});
    }

    std::string text_;
    std::vector<std::string> logged_;
};

TEST_F(ShippedLanguageTable, EveryLineHasSevenFilledColumns) {
    EXPECT_EQ(text_.find('\r'), std::string::npos) << "line ends must be plain line feeds";
    ASSERT_EQ(text_.back(), '\n');
    // The final line feed is cut off first; otherwise split would return one more, empty line and
    // the column count would fail on it.
    const std::vector<std::string> lines = split(text_.substr(0, text_.size() - 1), '\n');
    std::set<std::string> ids;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Quotes have no special meaning in this format, so an ASCII comma inside a text would add
        // a column. Texts use the full-width comma, which the loader turns into an ASCII one.
        const std::vector<std::string> fields = split(lines[i], ',');
        // This has to stop the test, since the checks below index all seven fields.
        ASSERT_EQ(fields.size(), kColumns) << "line " << i + 1 << ": " << lines[i];
        for (std::size_t column = 0; column < kColumns; ++column) {
            EXPECT_FALSE(fields[column].empty()) << "line " << i + 1 << " column " << column + 1;
        }
        EXPECT_TRUE(ids.insert(fields[0]).second) << "id " << fields[0] << " twice";
        EXPECT_EQ(fields[1], fields[2]) << "line " << i + 1 << ": the Japanese column is the key";
    }
}

TEST_F(ShippedLanguageTable, ParsesWithoutDuplicateKeys) {
    const int languages[] = {kEnglish, kJapanese, kKorean, kChinese};
    for (int language : languages) {
        // Cleared for each language so that a complaint is reported under the load that caused it.
        logged_.clear();
        // For Chinese, this code selects the simplified column.
        LocalizeManager::getInstance()->initFromText(1, text_, language, "zh-Hans");
        EXPECT_TRUE(logged_.empty()) << language << ": " << (logged_.empty() ? "" : logged_[0]);
        EXPECT_FALSE(LocalizeManager::getInstance()->getMap().empty());
    }
}

TEST_F(ShippedLanguageTable, EveryMasterTableTextHasARow) {
    // Table keys are stored after the loader's rewrites, so the master texts must match them with
    // real line feeds and ASCII commas, not with the spelling used in the file. One language is
    // enough to compare keys.
    LocalizeManager::getInstance()->initFromText(1, text_, kEnglish, "en");
    const std::map<std::string, std::string>& table = LocalizeManager::getInstance()->getMap();
    std::vector<std::string> texts = {"%s", kouhaiTable.name, kouhaiTable.description};
    for (const PigsRecord& pig : pigsTable) {
        texts.push_back(pig.name);
        texts.push_back(pig.description);
    }
    for (const EsaRecord& esa : esaTable) {
        texts.push_back(esa.category);
        for (const EsaRankRecord& rank : esa.ranks) {
            texts.push_back(rank.name);
            texts.push_back(rank.description);
        }
    }
    for (const PighouseRecord& house : pighouseTable) {
        texts.push_back(house.name);
        texts.push_back(house.description);
    }
    for (const DoghouseRecord& house : doghouseTable) {
        texts.push_back(house.name);
        texts.push_back(house.description);
    }
    for (const EnemyRecord& enemy : enemyTable) {
        texts.push_back(enemy.name);
        texts.push_back(enemy.description);
    }
    for (const TutorialRecord& step : tutorialTable) {
        texts.push_back(step.text);
    }
    for (const std::string& text : texts) {
        EXPECT_EQ(table.count(text), 1u) << "no row for " << text;
    }
    // Formats keep their directives in every language.
    EXPECT_EQ(table.at("%s"), "%s");
}

}  // namespace
