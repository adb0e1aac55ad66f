// The store keeps the player's data through files that lose their tables, writes that fail
// for want of room, and damage that only SQLite's full integrity check finds.
#include <signal.h>
#include <sys/resource.h>

#include <random>

#include "tests/store/StoreFixture.h"

using namespace store_test;

namespace {

class DataSafetyTest : public StoreTest {
protected:
    UserDefaultCache* cache() { return UserDefaultCache::getInstance(); }
    DataManager* data() { return DataManager::getInstance(); }

    // A small farm's save, written through the store as the game writes it.
    void writeFarm() {
        cache()->loadSql();
        cache()->setStringForKey("coin_true", "338");
        cache()->setStringForKey("stock_coin_true", "12");
        cache()->setIntegerForKey("tutorial", 2);
        for (int i = 0; i < 50; ++i) cache()->setBoolForKey("pig_history_" + std::to_string(i), i % 3 == 0);
        for (int i = 0; i < 11; ++i) {
            cache()->setIntegerForKey("num_" + std::to_string(i), i * 7);
            cache()->setIntegerForKey("rank_" + std::to_string(i), i % 4);
        }
        cache()->setDoubleForKey("rate", 0.5);
    }
};

// While it lives, files may grow to `bytes` only; writes past it fail as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace

TEST_F(DataSafetyTest, TablesLostWhileTheGameRunsAreMadeAgainWithEveryValue) {
    writeFarm();
    // The file is emptied behind the game's back: the next write finds no tables.
    writeFile(dbPath(), "");
    cache()->setIntegerForKey("track_count", 3);
    EXPECT_EQ(gameLogContaining("had lost its tables"), 1u);
    EXPECT_EQ(data()->selectStringDataList().at("coin_true"), "338");
    EXPECT_EQ(data()->selectIntDataList().at("track_count"), 3);
    EXPECT_EQ(data()->selectIntDataList().at("num_10"), 70);
    EXPECT_EQ(data()->selectBoolDataList().at("pig_history_3"), true);
    EXPECT_TRUE(data()->checkIntegrity());

    // A start on a file without tables (the legacy store says they were made) makes them
    // and stores from then on.
    cache()->resetForTests();
    writeFile(dbPath(), "");
    cache()->loadSql();
    EXPECT_EQ(gameLogContaining("had no tables"), 1u);
    std::string report;
    EXPECT_TRUE(data()->checkIntegrity(&report)) << report;
    cache()->setStringForKey("coin_true", "7");
    EXPECT_EQ(data()->selectStringDataList().at("coin_true"), "7");
}

TEST_F(DataSafetyTest, WritesThatFailedForWantOfRoomAreCaughtUpByTheNextOne) {
    writeFarm();
    {
        FileSizeLimit full(0);
        cache()->setStringForKey("coin_true", "143");
        cache()->setIntegerForKey("num_0", 99);
        cache()->setStringForKey("new_key_" + std::string(3000, 'k'), "needs room");
    }
    // Three failed writes, one line from the file and one from the store.
    EXPECT_EQ(gameLogContaining("later failures are not logged"), 1u);
    EXPECT_EQ(gameLogContaining("the next write stores every value"), 1u);
    EXPECT_EQ(data()->selectStringDataList().at("coin_true"), "338") << "the full disk took none of them";

    // Room again: the next write, whatever it is, brings the file up to what memory holds.
    cache()->setBoolForKey("push", false);
    auto strings = data()->selectStringDataList();
    EXPECT_EQ(strings.at("coin_true"), "143");
    EXPECT_EQ(strings.at("new_key_" + std::string(3000, 'k')), "needs room");
    EXPECT_EQ(data()->selectIntDataList().at("num_0"), 99);
    EXPECT_EQ(data()->selectBoolDataList().at("push"), false);
    EXPECT_EQ(gameLogContaining("holds every value again"), 1u);
    EXPECT_TRUE(data()->checkIntegrity());
}

TEST_F(DataSafetyTest, BitFlipsTheIntegrityCheckFindsAreCopiedAsideAndRepaired) {
    writeFarm();
    const std::string save = readFile(dbPath());
    ASSERT_GT(save.size(), 8192u);
    std::mt19937 random(20261225);
    std::uniform_int_distribution<size_t> bit(0, save.size() * 8 - 1);
    int damaged = 0;
    for (int flip = 0; flip < 48; ++flip) {
        const size_t at = bit(random);
        SCOPED_TRACE("bit " + std::to_string(at));
        const fs::path folder = dir_ / ("flip" + std::to_string(flip));
        fs::create_directories(folder);
        std::string bytes = save;
        bytes[at / 8] = char(bytes[at / 8] ^ (1 << (at % 8)));
        writeFile(folder / DataManager::kFileName, bytes);
        engine::FileUtils::getInstance()->setWritablePath(folder.string());
        cache()->resetForTests();
        recorder_->clear();

        const bool sound = data()->checkIntegrity();
        cache()->loadSql();
        std::string report;
        EXPECT_TRUE(data()->checkIntegrity(&report)) << report;
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("UserDataDB.db.unreadable-", 0) == 0)
                kept.push_back(entry.path());
        if (sound) {
            EXPECT_TRUE(kept.empty());
            continue;
        }
        ++damaged;
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readFile(kept[0]), bytes);
        EXPECT_EQ(gameLogContaining(kept[0].string()), 1u);
        // The farm plays on and stores again.
        cache()->setStringForKey("coin_true", "400");
        EXPECT_EQ(data()->selectStringDataList().at("coin_true"), "400");
    }
    EXPECT_GT(damaged, 5);
}
