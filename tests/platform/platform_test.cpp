// Files and search paths, the stored-settings facility, the clock and the device language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

// Parent folders are made first because an ofstream does not create them and nothing here would
// report the failed open. The temporary stream closes at the end of its statement, so the whole
// text is in the file before the next look-up.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so comparing with a non-empty text also
// proves that the file exists.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A scratch folder per test holding a resource root and a writable directory.
class PlatformTest : public ::testing::Test {
protected:
    // FileUtils is one object for the whole process, so the root, search paths and writable path
    // are all set again here; otherwise a test would start with the places the previous one left
    // behind. The "data" folder is not created here, because setWritablePath has to do that.
    void SetUp() override {
        // The process id keeps simultaneous runs apart and the test name keeps the tests of one
        // run apart.
        root_ = fs::temp_directory_path() / ("pigfarm-platform-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by an interrupted run is cleared
        // before use.
        fs::remove_all(root_);
        fs::create_directories(root_);
        files()->setResourceRoot(root_.string());
        files()->setSearchPaths({});
        files()->setWritablePath((root_ / "data").string());
    }
    // The search paths are dropped with the folder they point into. The resource root and writable
    // path still name the deleted folder until the next SetUp replaces them.
    void TearDown() override {
        files()->setSearchPaths({});
        fs::remove_all(root_);
    }
    static FileUtils* files() { return FileUtils::getInstance(); }
    fs::path root_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// FileUtils
// ---------------------------------------------------------------------------------------------

TEST_F(PlatformTest, SearchPathsAreTriedInOrder) {
    // Each file holds a different text, so the content read back tells which copy was found. Only
    // pig.png exists in two of the searched folders.
    writeFile(root_ / "res/img/pig.png", "img");
    writeFile(root_ / "res/img/main/pig.png", "main");
    writeFile(root_ / "res/img/main/only_main.png", "only");
    writeFile(root_ / "res/language.csv", "csv");
    files()->setSearchPaths({"res", "res/img", "res/img/main"});

    // "res" itself holds no pig.png, so the look-up moves on to "res/img" and stops there, before
    // the copy in "res/img/main".
    EXPECT_EQ(files()->fullPathForFilename("pig.png"), (root_ / "res/img/pig.png").string());
    EXPECT_EQ(files()->getStringFromFile("only_main.png"), "only");
    EXPECT_EQ(files()->getStringFromFile("language.csv"), "csv");
    // A miss gives an empty path, and reading it gives empty content instead of an error. Empty
    // content alone therefore does not tell a missing file from an empty one.
    EXPECT_EQ(files()->fullPathForFilename("missing.png"), "");
    EXPECT_FALSE(files()->isFileExist("missing.png"));
    EXPECT_EQ(files()->getStringFromFile("missing.png"), "");
    EXPECT_TRUE(files()->getDataFromFile("missing.png").empty());
    // A folder is not a file.
    EXPECT_EQ(files()->fullPathForFilename("img"), "");

    // Relative to the resource root and absolute paths work as they are.
    EXPECT_EQ(files()->getStringFromFile("res/img/main/pig.png"), "main");
    EXPECT_EQ(files()->fullPathForFilename((root_ / "res/img/pig.png").string()), (root_ / "res/img/pig.png").string());
    EXPECT_EQ(files()->fullPathForFilename((root_ / "nothing.png").string()), "");

    // With the order reversed the same name must give the other copy, so the answer found under
    // the old order may not be reused.
    files()->setSearchPaths({"res/img/main", "res/img"});
    EXPECT_EQ(files()->getStringFromFile("pig.png"), "main");
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{"res/img/main", "res/img"}));
}

TEST_F(PlatformTest, WritableDirectoryIsCreatedAndFoundThroughTheSearchPaths) {
    std::string writable = files()->getWritablePath();
    // The path comes back with a slash at its end even though none was passed in, which is why
    // file names can be appended to it directly below.
    EXPECT_EQ(writable, (root_ / "data").string() + "/");
    EXPECT_TRUE(fs::is_directory(writable));

    // Neither "deeper" nor "still" exists yet, so both levels have to be created.
    files()->setWritablePath((root_ / "deeper/still").string());
    EXPECT_TRUE(fs::is_directory(root_ / "deeper/still"));

    std::string target = files()->getWritablePath() + "init.json";
    ASSERT_TRUE(files()->writeStringToFile("{\"a\":1}", target));
    ASSERT_TRUE(files()->writeStringToFile("{\"a\":2}", target));  // replaces
    // A finished write leaves no ".tmp" neighbour beside the target.
    EXPECT_FALSE(fs::exists(target + ".tmp"));
    // An absolute folder works as a search path next to one that is relative to the resource root.
    files()->setSearchPaths({"res", files()->getWritablePath()});
    EXPECT_EQ(files()->getStringFromFile("init.json"), "{\"a\":2}");

    // The 0 would cut the data short if it were handled as a C string, and 255 lies outside plain
    // ASCII.
    std::vector<uint8_t> bytes = {0, 1, 2, 255};
    ASSERT_TRUE(files()->writeDataToFile(bytes, target));
    EXPECT_EQ(files()->getDataFromFile(target), bytes);

    // renameFile takes the folder and two bare names, while removeFile takes one full path.
    ASSERT_TRUE(files()->renameFile(files()->getWritablePath(), "init.json", "old.json"));
    EXPECT_FALSE(files()->isFileExist("init.json"));
    EXPECT_TRUE(files()->removeFile(files()->getWritablePath() + "old.json"));
    // Removing a file that is already gone reports false, so true means that something was
    // deleted.
    EXPECT_FALSE(files()->removeFile(files()->getWritablePath() + "old.json"));
    // Writing does not create missing folders, unlike setWritablePath; it fails and says so.
    EXPECT_FALSE(files()->writeStringToFile("x", (root_ / "no/such/folder/file").string()));
}

// Answers are remembered, and a file this object writes, renames or removes, or a change of
// the places searched, is seen at the next look-up; a file made behind its back after asking
// for it is seen once told to forget.
TEST_F(PlatformTest, RememberedLookUpsFollowWhatChanges) {
    files()->setSearchPaths({"res", files()->getWritablePath()});
    const std::string saved = files()->getWritablePath() + "saved.json";
    // Asking before the file exists is the point of this step: the remembered "not found" has to
    // be dropped by the write that follows.
    EXPECT_FALSE(files()->isFileExist("saved.json"));
    ASSERT_TRUE(files()->writeStringToFile("{}", saved));
    EXPECT_EQ(files()->fullPathForFilename("saved.json"), saved) << "written here";
    ASSERT_TRUE(files()->renameFile(files()->getWritablePath(), "saved.json", "kept.json"));
    EXPECT_FALSE(files()->isFileExist("saved.json")) << "renamed away";
    EXPECT_TRUE(files()->isFileExist("kept.json"));
    ASSERT_TRUE(files()->removeFile(files()->getWritablePath() + "kept.json"));
    EXPECT_FALSE(files()->isFileExist("kept.json")) << "removed";
    // Appending is another way for a file to come into being, so here too a miss is remembered
    // first.
    EXPECT_FALSE(files()->isFileExist("events.log"));
    ASSERT_TRUE(files()->appendToPrivateFile("one\n", files()->getWritablePath() + "events.log"));
    EXPECT_TRUE(files()->isFileExist("events.log")) << "made by appending";

    EXPECT_FALSE(files()->isFileExist("pig.png"));
    // The file is made by the test's own helper, not through FileUtils, so the miss remembered
    // just above stays valid for FileUtils until forgetFoundFiles is called.
    writeFile(root_ / "res/pig.png", "made elsewhere");
    files()->forgetFoundFiles();
    EXPECT_EQ(files()->fullPathForFilename("pig.png"), (root_ / "res/pig.png").string());
    // Both copies exist from here on and forgetFoundFiles is not called again, so setSearchPaths
    // alone must bring the new answer.
    writeFile(root_ / "img/pig.png", "first in the new places");
    files()->setSearchPaths({"img", "res"});
    EXPECT_EQ(files()->fullPathForFilename("pig.png"), (root_ / "img/pig.png").string()) << "new search paths";
    // With no search paths left, the bare name is looked up directly under the new root.
    files()->setResourceRoot((root_ / "img").string());
    files()->setSearchPaths({});
    EXPECT_EQ(files()->fullPathForFilename("pig.png"), (root_ / "img/pig.png").string()) << "new root";
}

// ---------------------------------------------------------------------------------------------
// UserDefault
// ---------------------------------------------------------------------------------------------

TEST_F(PlatformTest, UserDefaultKeepsTypedValuesInItsFile) {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    // Nothing is stored yet, so each getter has to hand back exactly the default it was given.
    EXPECT_EQ(settings->getIntegerForKey("tutorial", 3), 3);
    EXPECT_EQ(settings->getStringForKey("coin_true", "0"), "0");
    EXPECT_TRUE(settings->getBoolForKey("push", true));
    EXPECT_EQ(settings->getDoubleForKey("rate", 1.5), 1.5);

    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so its
    // negation would not be an int literal.
    settings->setIntegerForKey("tutorial", -2147483647 - 1);
    // Thirty digits are more than a 64-bit integer can hold, so the value survives only if it is
    // kept as text.
    settings->setStringForKey("coin_true", "123456789012345678901234567890");
    settings->setBoolForKey("createDB", true);
    // One third has no exact decimal form, so the exact comparison after the restart holds only if
    // enough digits are written, 17 significant ones for a double.
    settings->setDoubleForKey("rate", 1.0 / 3.0);
    // Keys that are not XML names and values with markup survive too.
    settings->setStringForKey("it's a key", "<b>&amp;</b> \"quoted\"\n  two lines ");
    // An empty string is a stored value and must not be confused with a missing key; the later
    // read passes "default" and still expects "".
    settings->setStringForKey("1st", "");
    settings->setIntegerForKey("entry", 5);
    EXPECT_TRUE(fs::exists(settings->getFilePath()));

    // Another "program start": a copy of the file in a fresh writable directory is read back.
    fs::create_directories(root_ / "restart");
    // The file is copied straight after the last set without any flush call, so each set must
    // already have reached the disk.
    fs::copy_file(settings->getFilePath(), root_ / "restart/UserDefault.xml");
    // The same settings object goes on in use, and moving the writable path is what makes it read
    // the file in the new folder.
    files()->setWritablePath((root_ / "restart").string());
    EXPECT_EQ(settings->getIntegerForKey("tutorial", 0), -2147483647 - 1);
    EXPECT_EQ(settings->getStringForKey("coin_true", ""), "123456789012345678901234567890");
    EXPECT_TRUE(settings->getBoolForKey("createDB", false));
    EXPECT_EQ(settings->getDoubleForKey("rate", 0.0), 1.0 / 3.0);
    EXPECT_EQ(settings->getStringForKey("it's a key", ""), "<b>&amp;</b> \"quoted\"\n  two lines ");
    EXPECT_EQ(settings->getStringForKey("1st", "default"), "");
    EXPECT_EQ(settings->getIntegerForKey("entry", 0), 5);

    // A value of another type reads as the default.
    EXPECT_EQ(settings->getIntegerForKey("coin_true", 9), 9);
    EXPECT_FALSE(settings->getBoolForKey("tutorial", false));
    // After the deletion the key counts as missing again, so the new default 4 appears, not the
    // stored number.
    settings->deleteValueForKey("tutorial");
    EXPECT_EQ(settings->getIntegerForKey("tutorial", 4), 4);
}

TEST_F(PlatformTest, DamagedUserDefaultIsKeptAsideAndTreatedAsEmpty) {
    std::vector<std::string> logged;
    // The sink writes into a local vector through a reference, so it has to be taken off again
    // before this test returns.
    engine::setLogSink([&](const std::string& line) { logged.push_back(line); });
    fs::create_directories(root_ / "damaged");
    // The text breaks off inside the closing tag. The 12 is still legible, yet the expected answer
    // is the default "0": nothing is salvaged from a broken file.
    const std::string garbage = "<userDefaultRoot><coin_true>12</coin_tr";
    // The broken file has to be in place before the writable path moves there, since that move
    // makes the settings look for it.
    writeFile(root_ / "damaged/UserDefault.xml", garbage);
    files()->setWritablePath((root_ / "damaged").string());

    engine::UserDefault* settings = engine::UserDefault::getInstance();
    EXPECT_EQ(settings->getStringForKey("coin_true", "0"), "0");
    engine::setLogSink(nullptr);

    // The damage is reported in exactly one line, not once per read.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("damaged"), std::string::npos);
    std::vector<fs::path> kept;
    // The kept copy's name has a varying tail, so the folder is scanned for the prefix; rfind with
    // position 0 matches only at the start of the name.
    for (const auto& entry : fs::directory_iterator(root_ / "damaged"))
        if (entry.path().filename().string().rfind("UserDefault.xml.damaged-", 0) == 0) kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(kept[0]), garbage);

    // Saving works again after the damage, and the new value must leave the copy set aside
    // untouched byte for byte.
    settings->setStringForKey("coin_true", "5");
    EXPECT_EQ(settings->getStringForKey("coin_true", "0"), "5");
    EXPECT_EQ(readFile(kept[0]), garbage);
}

// ---------------------------------------------------------------------------------------------
// Clock and Application
// ---------------------------------------------------------------------------------------------

TEST(Clock, FixedTimeMovesOnlyWhenAdvanced) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    engine::Clock::setFixed(1766448000.0);  // 2025-12-23 00:00:00 UTC
    EXPECT_TRUE(engine::Clock::isFixed());
    EXPECT_EQ(engine::Clock::nowSeconds(), 1766448000);
    // 60 * 90 steps of a sixtieth make 90 seconds. Near 1.77e9 neighbouring doubles lie about
    // 2.4e-7 apart, so adding sixtieths straight to the start time could drift past the 1e-6
    // allowed below.
    for (int frame = 0; frame < 60 * 90; ++frame) engine::Clock::advance(1.0 / 60.0);
    EXPECT_NEAR(engine::Clock::now(), 1766448090.0, 1e-6);
    EXPECT_EQ(engine::Clock::nowSeconds(), 1766448090);

    // The zone was set to UTC above, so midnight plus 90 seconds reads 00:01:30 on any machine.
    // tm_year counts from 1900 and tm_mon from 0, hence the additions.
    std::tm local = engine::Clock::localTime();
    EXPECT_EQ(local.tm_year + 1900, 2025);
    EXPECT_EQ(local.tm_mon + 1, 12);
    EXPECT_EQ(local.tm_mday, 23);
    EXPECT_EQ(local.tm_hour, 0);
    EXPECT_EQ(local.tm_min, 1);
    EXPECT_EQ(local.tm_sec, 30);
    EXPECT_EQ(std::chrono::system_clock::to_time_t(engine::Clock::nowTimePoint()), 1766448090);

    engine::Clock::useSystemClock();
    EXPECT_FALSE(engine::Clock::isFixed());
    double system = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The two readings are taken one after the other, so a few seconds are allowed for a slow
    // machine.
    EXPECT_NEAR(engine::Clock::now(), system, 5.0);
    // Advancing also works on the running system clock, where it shifts the time by an hour
    // instead of setting it.
    engine::Clock::advance(3600);
    EXPECT_NEAR(engine::Clock::now(), system + 3600, 5.0);
    // The clock is static state, so the added hour would otherwise reach later tests in the same
    // process.
    engine::Clock::useSystemClock();
}

TEST(Application, LanguageNumbersAndCodes) {
    using engine::LanguageType;
    // The code is the part of the device string before "_" or ".", while the type comes from a
    // fixed set. For "sw" the two part ways: the type falls back to ENGLISH but the code stays
    // "sw".
    struct Case {
        const char* device;
        LanguageType type;
        const char* code;
    } cases[] = {
            {"en_GB.UTF-8", LanguageType::ENGLISH, "en"},
            {"zh_CN", LanguageType::CHINESE, "zh"},
            {"fr", LanguageType::FRENCH, "fr"},
            {"it", LanguageType::ITALIAN, "it"},
            {"de_DE", LanguageType::GERMAN, "de"},
            {"es", LanguageType::SPANISH, "es"},
            {"nl", LanguageType::DUTCH, "nl"},
            {"ru", LanguageType::RUSSIAN, "ru"},
            {"ko", LanguageType::KOREAN, "ko"},
            {"ja_JP.UTF-8", LanguageType::JAPANESE, "ja"},
            {"sw", LanguageType::ENGLISH, "sw"},
    };
    engine::Application* app = engine::Application::getInstance();
    for (const Case& c : cases) {
        app->setLanguageOverride(c.device);
        EXPECT_EQ(app->getCurrentLanguage(), c.type) << c.device;
        EXPECT_EQ(app->getCurrentLanguageCode(), c.code) << c.device;
    }
    // These two numbers are fixed by the test, so inserting or reordering enum entries before them
    // breaks it.
    EXPECT_EQ(static_cast<int>(LanguageType::JAPANESE), 9);
    EXPECT_EQ(static_cast<int>(LanguageType::KOREAN), 8);

    // Without an override the environment decides.
    app->setLanguageOverride("");
    ::setenv("LC_ALL", "ko_KR.UTF-8", 1);
    // The same Application object follows each change of the environment, so the language is not
    // settled once at the first call.
    EXPECT_EQ(app->getCurrentLanguageCode(), "ko");
    ::setenv("LC_ALL", "C", 1);
    ::setenv("LANG", "ja_JP.UTF-8", 1);
    ::unsetenv("LC_MESSAGES");
    // "C" names no language, so LC_ALL is passed over although it is set; LC_MESSAGES is gone and
    // LANG decides.
    EXPECT_EQ(app->getCurrentLanguageCode(), "ja");
    ::unsetenv("LC_ALL");
    ::unsetenv("LANG");
    // With none of the three variables set, the answer is English.
    EXPECT_EQ(app->getCurrentLanguageCode(), "en");

    EXPECT_EQ(app->getTargetPlatform(), engine::Platform::DESKTOP);
    app->setTargetPlatform(engine::Platform::IPAD);
    EXPECT_EQ(app->getTargetPlatform(), engine::Platform::IPAD);
    // The platform sits in the shared Application object, so it is put back for the tests that
    // follow.
    app->setTargetPlatform(engine::Platform::DESKTOP);
}
