/*
 * Checks the game's settings object: which JSON documents it accepts, how it finds init.json, the
 * fixed prices it reports and the start of advertising. GameData is reached through a replaceable
 * global instance, and its log lines go to a global host. The fixture therefore installs a
 * recording host and drops the instance before each test, then clears host, advertising starter
 * and instance afterwards. Tests that need another setup install it themselves through the same
 * setters.
 */
#include "Classes/System/Data/GameData.h"

#include "engine/platform/FileUtils.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameData::setInstance(nullptr);
        host::setHost(host_);
    }
    void TearDown() override {
        host::setHost(nullptr);
        // The starter may hold a reference to a local variable of the test that installed it, so
        // it must not outlive that test.
        GameData::setAdStarter(nullptr);
        GameData::setInstance(nullptr);
    }

    // Lines the game's log channel handed to the host.
    std::size_t logged() const { return host_->count("clash_log"); }

    // A new fixture object is built for each test, so the recorded calls start out empty.
    std::shared_ptr<host::RecordingHost> host_ = std::make_shared<host::RecordingHost>();
};

TEST_F(GameDataTest, DocumentRules) {
    struct Case {
        const char* document;
        bool accepted;
        const char* reviewVersion;  // after the document, starting from "old"
    };
    // A refused document changes nothing, even when a valid version stands before the fault, as in
    // the cut short text and the one with 1e400. An accepted document without the key also keeps
    // the earlier version.
    const Case cases[] = {
            {"{}", true, "old"},
            {"{\"review_version\":\"1.2.3\"}", true, "1.2.3"},
            {"  {\"review_version\":\"2\", \"other\":[1,2]}\n", true, "2"},
            {"{\"other\":5}", true, "old"},
            {"[]", false, "old"},  // an array is not a settings document
            {"\"text\"", false, "old"},
            {"12", false, "old"},
            {"{\"review_version\":12}", false, "old"},  // must be a string
            {"{\"review_version\":null}", false, "old"},
            {"{\"review_version\":\"1\"", false, "old"},  // cut short
            {"{} {}", false, "old"},                      // trailing text
            {"", false, "old"},
            {"not json", false, "old"},
            // The JSON reader throws on numbers beyond a double (found by fuzzing).
            {"{\"review_version\":\"9\",\"n\":1e400}", false, "old"},
            {"{\"n\":-1e99999}", false, "old"},
    };
    for (const Case& c : cases) {
        GameData::setInstance(nullptr);
        GameData* data = GameData::getInstance();
        ASSERT_TRUE(data->loadJsonText("{\"review_version\":\"old\"}"));
        // Forgets whatever the preparing load logged, so the count below belongs to this case's
        // document alone.
        host_->clear();
        EXPECT_EQ(data->loadJsonText(c.document), c.accepted) << c.document;
        EXPECT_EQ(data->getReviewVersion(), c.reviewVersion) << c.document;
        EXPECT_EQ(logged(), c.accepted ? 0u : 1u) << c.document;  // one clear line per failure
    }
}

TEST_F(GameDataTest, LoadJsonFileFindsInitJsonThroughTheSearchPaths) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/game_data_test_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/init.json";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> previous = files->getSearchPaths();
    // The new folder becomes the only search path, so an init.json elsewhere cannot satisfy the
    // first load, which has to fail.
    files->setSearchPaths({folder});

    EXPECT_FALSE(GameData::getInstance()->loadJsonFile());  // missing
    ASSERT_TRUE(files->writeStringToFile("{\"review_version\":\"9.9\"}", path));
    EXPECT_TRUE(GameData::getInstance()->loadJsonFile());
    EXPECT_EQ(GameData::getInstance()->getReviewVersion(), "9.9");
    ASSERT_TRUE(files->writeStringToFile("[]", path));
    EXPECT_FALSE(GameData::getInstance()->loadJsonFile());

    files->setSearchPaths(previous);
    std::remove(path.c_str());
    // A folder can only be removed once it is empty, so the file goes first.
    std::remove(folder);
}

TEST_F(GameDataTest, FixedValuesAndTheAdvertisingStart) {
    int started = 0;
    // The counter shows that loadJsonData runs the starter exactly once and before it returns.
    GameData::setAdStarter([&started] { ++started; });
    GameData* data = GameData::getInstance();
    EXPECT_TRUE(data->loadJsonData());
    EXPECT_EQ(started, 1);
    EXPECT_DOUBLE_EQ(data->getPrice(), 18.2);
    EXPECT_DOUBLE_EQ(data->getGold(), 0.01);
    EXPECT_DOUBLE_EQ(data->getSilver(), 0.012);
    EXPECT_DOUBLE_EQ(data->getGoldBonus(), 800);
    EXPECT_EQ(data->getSnsurl(), "");
    EXPECT_FALSE(data->getInReview());
}

TEST_F(GameDataTest, RulesReadTheFixedValuesBeforeTheHandOver) {
    EXPECT_DOUBLE_EQ(GameData::getInstance()->getPrice(), 18.2);
    EXPECT_DOUBLE_EQ(GameData::getInstance()->getGoldBonus(), 800);
    GameData::setAdStarter(nullptr);
    EXPECT_TRUE(GameData::getInstance()->loadJsonData());  // no starter installed: still fine
}

TEST_F(GameDataTest, AReplacementInstanceOverridesTheReads) {
    class CheapFeed : public GameData {
    public:
        double getPrice() const override { return 1.0; }
    };
    // The replacement is handed over with its ownership. Only the price is overridden, so gold
    // still comes from the base class.
    GameData::setInstance(std::make_unique<CheapFeed>());
    EXPECT_DOUBLE_EQ(GameData::getInstance()->getPrice(), 1.0);
    EXPECT_DOUBLE_EQ(GameData::getInstance()->getGold(), 0.01);
    // Passing null ends the override: the next getInstance answers with the standard values again.
    GameData::setInstance(nullptr);
    EXPECT_DOUBLE_EQ(GameData::getInstance()->getPrice(), 18.2);
}

}  // namespace
