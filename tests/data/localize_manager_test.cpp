/*
 * Checks how the language table is parsed, chosen by language and looked up. Most tests feed a
 * fixed text through load, which rebuilds the shared table for a language, a locale code and a
 * variant and then looks up one key. The two Init tests take the longer route through a real file,
 * the search paths and the application's locale. A log sink records the loader's complaints, and
 * the table is emptied before and after each fixture test. Settings changed outside the table are
 * put back by the test that changed them.
 */
#include "Classes/System/Data/LocalizeManager.h"

#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kEnglish = 0;
constexpr int kChinese = 1;
// Stands for a language without a column of its own, which falls back to English.
constexpr int kGerman = 4;
constexpr int kKorean = 8;
constexpr int kJapanese = 9;

// One line of every kind the loader must handle. Columns: id, key, ja, en, ko, zh-Hant, zh-Hans.
const char* const kFixture =
        "1,通信エラー,通信エラー(ja),Network error,통신 오류,通訊錯誤,通信错误\n"
        "2,一行目\\n二行目,一行目\\n二行目,Line one\\nline two,첫째 줄\\n둘째 줄,第一行\\n第二行,第一行\\n第二行\n"
        "3,りんご，みかん,りんご，みかん,apples，oranges,사과，귤,蘋果，橘子,苹果，橘子\n"
        "4,\"引用\",\"引用\",\"quoted\",\"인용\",\"引用\",\"引用\"\n"
        "5,短い行,短い行,Short only\n"
        "6,改行コード,改行コード,CR kept,CR 유지,保留CR,保留CR\r\n"
        "7,重複,最初,first,처음,最初,最初\n"
        "8,重複,後,later,나중,後來,后来\n"
        "9,余分,余分,extra,여분,額外,额外,ignored column,another\n"
        "\n"
        "lonely\n"
        "10,最後の行,最後の行,last line,마지막 줄,最後一行,最后一行";

// The sink holds a pointer to the fixture, so TearDown removes it before the fixture is destroyed.
class LocalizeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogSink([this](const std::string& line) { logged_.push_back(line); });
        LocalizeManager::getInstance()->initMap({});
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        LocalizeManager::getInstance()->initMap({});
    }

    // Parses the whole fixture text again on every call, so earlier loads in a test do not affect
    // the result. The log is not cleared, however, so a test that counts messages must allow for
    // each load it made.
    std::string load(int languageNumber, const std::string& code, int variant, const char* key) {
        LocalizeManager* table = LocalizeManager::getInstance();
        table->initFromText(variant, kFixture, languageNumber, code);
        return table->getStringForKey(key);
    }

    // Counts the lines that contain the text, not its occurrences, so a line that repeats it still
    // counts once.
    int countLogged(const std::string& text) const {
        int count = 0;
        for (const std::string& line : logged_) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    std::vector<std::string> logged_;
};

TEST_F(LocalizeManagerTest, ColumnFollowsTheDeviceLanguage) {
    struct Case {
        int language;
        const char* code;
        int variant;
        const char* expected;
    };
    // Only Chinese needs the locale code here: Hans or CN selects the simplified column, while
    // Hant or a bare "zh" selects the traditional one.
    const Case cases[] = {
            {kEnglish, "en", 1, "Network error"},
            {kGerman, "de", 1, "Network error"},     // no column of its own: English
            {kJapanese, "ja", 1, "通信エラー(ja)"},  // variant 1: the Japanese column
            {kJapanese, "ja", 0, "通信エラー"},      // variant 0: the key itself
            {kKorean, "ko", 1, "통신 오류"},
            {kChinese, "zh-Hant-TW", 1, "通訊錯誤"},
            {kChinese, "zh-Hans-CN", 1, "通信错误"},
            {kChinese, "zh_CN", 1, "通信错误"},
            {kChinese, "zh", 1, "通訊錯誤"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load(c.language, c.code, c.variant, "通信エラー"), c.expected)
                << c.language << " " << c.code << " " << c.variant;
    }
}

TEST_F(LocalizeManagerTest, FieldRewrites) {
    // The file spells the break as a backslash and an n. The lookup uses a real line feed, which
    // shows that the key is rewritten as well as the text.
    EXPECT_EQ(load(kEnglish, "en", 1, "一行目\n二行目"), "Line one\nline two");
    // The full-width comma becomes an ASCII one in both key and text. It can stand in the file
    // because only ASCII commas separate columns.
    EXPECT_EQ(load(kKorean, "ko", 1, "りんご,みかん"), "사과,귤");
    // No quoting: quotes are part of the text, key included.
    EXPECT_EQ(load(kEnglish, "en", 1, "\"引用\""), "\"quoted\"");
    // The last field keeps a carriage return before the line feed.
    EXPECT_EQ(load(kChinese, "zh-Hans", 1, "改行コード"), "保留CR\r");
    // English is a middle column, so the carriage return at the end of the line never reaches it.
    EXPECT_EQ(load(kEnglish, "en", 1, "改行コード"), "CR kept");
    // Columns past the seventh are ignored; a last line without a line feed counts.
    EXPECT_EQ(load(kChinese, "zh-Hans", 1, "余分"), "额外");
    // This row is the last one in the fixture text and ends without a line feed.
    EXPECT_EQ(load(kEnglish, "en", 1, "最後の行"), "last line");
}

TEST_F(LocalizeManagerTest, LineWithoutTheChosenColumnStoresNothing) {
    // The line has four fields. English is the fourth and is found, while Korean would be the
    // fifth, so the next load stores no row for this key.
    EXPECT_EQ(load(kEnglish, "en", 1, "短い行"), "Short only");
    EXPECT_EQ(load(kKorean, "ko", 1, "短い行"), "短い行");
    // The lookup above returns the key whether the row is absent or holds the same text, so only
    // the map can tell the two apart. The one-field line and the blank line must leave no entry
    // either.
    EXPECT_EQ(LocalizeManager::getInstance()->getMap().count("短い行"), 0u);
    EXPECT_EQ(LocalizeManager::getInstance()->getMap().count("lonely"), 0u);
    EXPECT_EQ(LocalizeManager::getInstance()->getMap().count(""), 0u);
}

TEST_F(LocalizeManagerTest, DuplicateKeyIsLoggedOnceAndTheLaterLineWins) {
    EXPECT_EQ(load(kEnglish, "en", 1, "重複"), "later");
    EXPECT_EQ(countLogged("key:\"重複\"が重複しています"), 1);
    // The shorter text matches a duplicate message for any key, so a total of one rules out
    // further reports.
    EXPECT_EQ(countLogged("重複しています"), 1);  // no other key counts as a duplicate
}

TEST_F(LocalizeManagerTest, MissingKeyReturnsItself) {
    EXPECT_EQ(load(kEnglish, "en", 1, "存在しないキー"), "存在しないキー");
    EXPECT_EQ(LocalizeManager::getInstance()->getStringForKey(""), "");
}

TEST_F(LocalizeManagerTest, EmptyTextLeavesTheTableEmpty) {
    // Starts from a filled table to show that a failed load drops the old entries instead of
    // keeping them.
    LocalizeManager::getInstance()->initMap({{"古い", "old"}});
    LocalizeManager::getInstance()->initFromText(1, "", kEnglish, "en");
    EXPECT_TRUE(LocalizeManager::getInstance()->getMap().empty());
    EXPECT_EQ(LocalizeManager::getInstance()->getStringForKey("古い"), "古い");
    EXPECT_EQ(countLogged("can't get string data"), 1);
}

// Switches back and forth between file and map tables, so an answer remembered from an earlier
// table would show up as a wrong text.
TEST_F(LocalizeManagerTest, LookupsAnswerFromTheTableLoadedLast) {
    LocalizeManager* table = LocalizeManager::getInstance();
    EXPECT_EQ(load(kEnglish, "en", 1, "最後の行"), "last line");
    table->initMap({{"古い", "old"}});
    EXPECT_EQ(table->getStringForKey("古い"), "old");
    EXPECT_EQ(table->getStringForKey("最後の行"), "最後の行");  // gone with the file's table
    EXPECT_EQ(load(kKorean, "ko", 1, "最後の行"), "마지막 줄");
    EXPECT_EQ(table->getStringForKey("古い"), "古い");
}

TEST_F(LocalizeManagerTest, InitReadsTheFileThroughTheSearchPaths) {
    char folder[] = "/tmp/localize_test_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/language.csv";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    ASSERT_TRUE(files->writeStringToFile("1,はい,はい,Yes,예,是,是\n", path));
    const std::vector<std::string> previous = files->getSearchPaths();
    files->setSearchPaths({folder});
    // init takes the language from the application, so the override must be set before it is
    // called.
    engine::Application::getInstance()->setLanguageOverride("ko");

    LocalizeManager::getInstance()->init(1, "language.csv");
    EXPECT_EQ(LocalizeManager::getInstance()->getStringForKey("はい"), "예");

    // A missing file behaves like an empty text: the row loaded a moment ago is gone, the key
    // comes back, and one message is logged.
    LocalizeManager::getInstance()->init(1, "no_such_language.csv");
    EXPECT_EQ(LocalizeManager::getInstance()->getStringForKey("はい"), "はい");
    EXPECT_EQ(countLogged("can't get string data"), 1);

    engine::Application::getInstance()->setLanguageOverride("");
    files->setSearchPaths(previous);
    std::remove(path.c_str());
    std::remove(folder);
}

// The device's full locale reaches the table, so simplified Chinese devices get their column
// whether the locale comes from --lang or from the environment.
TEST_F(LocalizeManagerTest, InitTellsSimplifiedFromTraditionalChineseByTheFullLocale) {
    char folder[] = "/tmp/localize_test_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/language.csv";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    ASSERT_TRUE(files->writeStringToFile("1,はい,はい,Yes,예,是的(繁),是的(简)\n", path));
    const std::vector<std::string> previous = files->getSearchPaths();
    files->setSearchPaths({folder});
    engine::Application* app = engine::Application::getInstance();
    const char* savedAll = std::getenv("LC_ALL");
    // Copied because a later setenv may invalidate the pointer getenv returned. The pointer itself
    // then only tells whether the variable was set, so an empty value is not mistaken for an
    // absent one.
    const std::string savedAllText = savedAll ? savedAll : "";

    struct Case {
        const char* override_;  // --lang, or "" for the environment
        const char* lcAll;      // LC_ALL when the environment decides
        const char* locale;     // what the application reports
        const char* expected;
    };
    // An encoding or modifier suffix is removed from the reported locale: "zh_TW.UTF-8@stroke"
    // becomes "zh_TW". The Japanese row expects the key's own text because that column repeats it.
    const Case cases[] = {
            {"zh_CN", "", "zh_CN", "是的(简)"},
            {"zh-Hans", "", "zh-Hans", "是的(简)"},
            {"zh-Hans-CN", "", "zh-Hans-CN", "是的(简)"},
            {"zh_TW", "", "zh_TW", "是的(繁)"},
            {"zh-Hant-HK", "", "zh-Hant-HK", "是的(繁)"},
            {"zh", "", "zh", "是的(繁)"},
            {"ko_KR.UTF-8", "", "ko_KR", "예"},
            {"", "zh_CN.UTF-8", "zh_CN", "是的(简)"},
            {"", "zh_TW.UTF-8@stroke", "zh_TW", "是的(繁)"},
            {"", "ja_JP.UTF-8", "ja_JP", "はい"},
    };
    for (const Case& c : cases) {
        app->setLanguageOverride(c.override_);
        // The variable is changed only for the environment rows, and each of them overwrites the
        // last. An empty override in those rows lets the environment decide.
        if (*c.lcAll) ::setenv("LC_ALL", c.lcAll, 1);
        EXPECT_EQ(app->getCurrentLocale(), c.locale) << c.override_ << c.lcAll;
        LocalizeManager::getInstance()->init(1, "language.csv");
        EXPECT_EQ(LocalizeManager::getInstance()->getStringForKey("はい"), c.expected) << c.override_ << c.lcAll;
    }

    app->setLanguageOverride("");
    if (savedAll) {
        ::setenv("LC_ALL", savedAllText.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
    files->setSearchPaths(previous);
    std::remove(path.c_str());
    std::remove(folder);
}

// The search goes on after the inserted text. In "aaa" with "a" replaced by "aa", each original
// letter is handled once and gives six letters; searching the inserted text again would never
// finish.
TEST(LocalizeStrReplace, ReplacesEveryOccurrenceWithoutRescanning) {
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    };
    const Case cases[] = {
            {"a\\nb\\nc", "\\n", "\n", "a\nb\nc"},
            {"aaa", "a", "aa", "aaaaaa"},  // the replacement holds the search text
            {"abab", "ab", "b", "bb"},
            {"xyz", "", "q", "xyz"},  // empty search changes nothing
            {"xyz", "w", "q", "xyz"},
            {"", "a", "b", ""},
            {"ーーー", "ー", "", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        LocalizeManager::strReplace(text, c.search, c.replacement);
        EXPECT_EQ(text, c.expected) << c.text << " / " << c.search;
    }
}

}  // namespace
