// Files the pass phrase cannot read are kept aside, never overwritten, and the game goes
// on with a fresh file.
#include <sqlite3.h>

#include "Classes/System/Common/UserDefaultCache.h"
#include "tests/store/StoreFixture.h"

using namespace store_test;

namespace {

class RecoveryTest : public StoreTest {
protected:
    DataManager* data() { return DataManager::getInstance(); }

    // A database with a few values, written with the default pass phrase.
    void writeSomeData() {
        data()->createTable();
        data()->insertOrUpdateStringData("coin_true", "987654321987654321");
        data()->insertOrUpdateIntData("tutorial", 2);
    }

    // The one file moved aside, checked to hold exactly `original`.
    fs::path expectMovedAside(const std::string& original) {
        std::vector<fs::path> aside;
        for (const fs::path& p : filesStartingWith("UserDataDB.db.unreadable-"))
            if (p.string().find("-journal") == std::string::npos) aside.push_back(p);
        EXPECT_EQ(aside.size(), 1u);
        if (aside.empty()) return {};
        EXPECT_EQ(readFile(aside[0]), original);
        EXPECT_EQ(gameLogContaining("kept it as " + aside[0].string()) +
                          gameLogContaining("kept a copy as " + aside[0].string()),
                  1u);
        return aside[0];
    }

    void expectFreshFileWorks() {
        EXPECT_TRUE(data()->selectStringDataList().empty());
        data()->insertOrUpdateIntData("fresh", 1);
        EXPECT_EQ(data()->selectIntDataList(), (std::map<std::string, int>{{"fresh", 1}}));
        EXPECT_TRUE(data()->checkIntegrity());
    }
};

}  // namespace

TEST_F(RecoveryTest, UnreadableFilesAreMovedAsideAndAFreshFileStarts) {
    struct Case {
        const char* name;
        std::function<std::string(const fs::path&)> make;  // writes the file, returns its bytes
    } cases[] = {
            {"not a database",
             [](const fs::path& p) {
                 writeFile(p, "this is a text file, not a database\n");
                 return readFile(p);
             }},
            {"random bytes",
             [](const fs::path& p) {
                 std::string bytes(8192, '\0');
                 for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 2654435761u) >> 13);
                 writeFile(p, bytes);
                 return bytes;
             }},
            {"plaintext database",
             [](const fs::path& p) {
                 sqlite3* db = nullptr;
                 sqlite3_open(p.c_str(), &db);
                 sqlite3_exec(db, "create table intdata(key TEXT primary key, value INTEGER);", nullptr, nullptr,
                              nullptr);
                 sqlite3_close(db);
                 return readFile(p);
             }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& old : filesStartingWith("UserDataDB")) fs::remove(old);
        recorder_->clear();
        std::string original = c.make(dbPath());
        EXPECT_TRUE(data()->selectIntDataList().empty());
        expectMovedAside(original);
        expectFreshFileWorks();
    }
}

TEST_F(RecoveryTest, DamageBeyondTheFirstPageIsCopiedAsideAndTheReadableRowsKept) {
    // Written outside DataManager, so this process opens the file for the first time below.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_key(db, DataManager::kDefaultPassphrase, 13), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "create table stringdata(key TEXT primary key, value TEXT);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (int i = 0; i < 300; ++i) {
        char* sql = sqlite3_mprintf("insert into stringdata values('k%d', '%q')", i, std::string(200, 'p').c_str());
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_free(sql);
    }
    sqlite3_close(db);
    std::string bytes = readFile(dbPath());
    ASSERT_GT(bytes.size(), 8u * 4096);
    for (size_t i = 5 * 4096 + 64; i < 5 * 4096 + 96; ++i) bytes[i] = char(~bytes[i]);
    writeFile(dbPath(), bytes);

    std::map<std::string, std::string> kept = data()->selectStringDataList();
    fs::path aside = expectMovedAside(bytes);
    EXPECT_EQ(gameLogContaining("failed the integrity check"), 1u);
    // The rows of the damaged page are lost or garbled; the rows of every other page are there.
    size_t intact = 0;
    for (const auto& entry : kept) intact += entry.second == std::string(200, 'p');
    EXPECT_GT(intact, 250u);
    EXPECT_TRUE(data()->checkIntegrity());
    data()->insertOrUpdateIntData("fresh", 1);
    EXPECT_EQ(data()->selectIntDataList(), (std::map<std::string, int>{{"fresh", 1}}));
}

TEST_F(RecoveryTest, AWrongPassphraseNeverOverwritesTheFile) {
    writeSomeData();
    std::string original = readFile(dbPath());
    EXPECT_TRUE(data()->checkIntegrity());

    data()->setPassphrase("not-the-right-one");
    std::string report;
    EXPECT_FALSE(data()->checkIntegrity(&report));
    EXPECT_EQ(report, "file is not a database");
    EXPECT_EQ(readFile(dbPath()), original);  // a check moves nothing

    data()->insertOrUpdateIntData("tutorial", 0);
    fs::path aside = expectMovedAside(original);
    for (const std::string& line : gameLog()) EXPECT_EQ(line.find("not-the-right-one"), std::string::npos);
    EXPECT_EQ(data()->selectIntDataList(), (std::map<std::string, int>{{"tutorial", 0}}));

    // The kept file still opens with the right pass phrase and holds everything.
    data()->setPassphrase(DataManager::kDefaultPassphrase);
    fs::rename(dbPath(), dir_ / "fresh.db");
    fs::rename(aside, dbPath());
    EXPECT_EQ(data()->selectStringDataList().at("coin_true"), "987654321987654321");
    EXPECT_EQ(data()->selectIntDataList().at("tutorial"), 2);
}

// Leaves the database as a crash in the middle of a write transaction would: the file
// partly rewritten and a hot journal beside it.
static void leaveHotJournal(DataManager* data, const fs::path& dbPath, const fs::path& dir) {
    sqlite3* db = data->openDB();
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "pragma cache_size=2; begin;", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 0; i < 300; ++i) {
        char* sql = sqlite3_mprintf("insert or replace into stringdata values('k%d', '%q')", i,
                                    std::string(200, char('a' + i % 26)).c_str());
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_free(sql);
    }
    fs::copy_file(dbPath, dir / "crash.db");
    fs::copy_file(dbPath.string() + "-journal", dir / "crash.db-journal");
    sqlite3_exec(db, "rollback;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    fs::copy_file(dir / "crash.db", dbPath, fs::copy_options::overwrite_existing);
    fs::copy_file(dir / "crash.db-journal", dbPath.string() + "-journal");
    ASSERT_GT(fs::file_size(dbPath.string() + "-journal"), 0u);
}

TEST_F(RecoveryTest, AHotJournalIsPlayedBackWithTheRightKeyOnly) {
    writeSomeData();
    leaveHotJournal(data(), dbPath(), dir_);
    if (HasFatalFailure()) return;
    const std::string crashedFile = readFile(dbPath());
    const std::string crashedJournal = readFile(dbPath().string() + "-journal");

    // A wrong key must not play the journal into the file: both go aside untouched.
    data()->setPassphrase("wrong pass phrase");
    EXPECT_TRUE(data()->selectStringDataList().empty());
    fs::path aside = expectMovedAside(crashedFile);
    EXPECT_EQ(readFile(aside.string() + "-journal"), crashedJournal);
    EXPECT_FALSE(fs::exists(dbPath().string() + "-journal"));
    expectFreshFileWorks();

    // With the right key the crashed transaction is rolled back and the old data is there.
    data()->setPassphrase(DataManager::kDefaultPassphrase);
    fs::remove(dbPath());
    fs::rename(aside, dbPath());
    fs::rename(aside.string() + "-journal", dbPath().string() + "-journal");
    EXPECT_EQ(data()->selectStringDataList(),
              (std::map<std::string, std::string>{{"coin_true", "987654321987654321"}}));
    EXPECT_TRUE(data()->checkIntegrity());
    EXPECT_FALSE(fs::exists(dbPath().string() + "-journal"));
    EXPECT_EQ(filesStartingWith("UserDataDB.db.unreadable-").size(), 0u);
}

// Which journals the next open must treat as a crash's: only one SQLite would play back.
// A long headless run keeps its journal between commits with the header cleared; taken for
// a crash's, it would make every write copy the whole file to try the key on the copy.
TEST_F(RecoveryTest, OnlyAJournalWithItsHeaderLeftCountsAsACrashs) {
    writeSomeData();
    const std::string journal = dbPath().string() + "-journal";
    EXPECT_FALSE(DataManager::hasHotJournal(dbPath().string())) << "no journal";
    writeFile(journal, "");
    EXPECT_FALSE(DataManager::hasHotJournal(dbPath().string())) << "an empty journal";

    fs::remove(journal);
    data()->setWaitForDisk(false);
    data()->insertOrUpdateIntData("kept", 1);
    data()->insertOrUpdateIntData("kept", 2);
    data()->setWaitForDisk(true);
    ASSERT_GT(fs::file_size(journal), 0u) << "the journal stays between commits";
    EXPECT_FALSE(DataManager::hasHotJournal(dbPath().string())) << "a journal whose header the commit cleared";
    EXPECT_EQ(filesStartingWith("UserDataDB.db.keycheck").size(), 0u);
    EXPECT_EQ(data()->selectIntDataList().at("kept"), 2);
    fs::remove(journal);

    leaveHotJournal(data(), dbPath(), dir_);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(DataManager::hasHotJournal(dbPath().string())) << "a journal left by a crash";
}

TEST_F(RecoveryTest, TheStoreStartsFreshAndRewritesWhatItHoldsWhenTheFileGoesBadLater) {
    UserDefaultCache* cache = UserDefaultCache::getInstance();
    cache->loadSql();
    cache->setStringForKey("coin_true", "555");
    cache->setIntegerForKey("tutorial", 2);
    cache->setBoolForKey("push", false);

    // The file is damaged while the game runs: the next write moves it aside and the fresh
    // file receives every value the store holds, not just the one being written.
    writeFile(dbPath(), std::string(4096, 'x'));
    cache->setIntegerForKey("track_count", 9);
    EXPECT_EQ(filesStartingWith("UserDataDB.db.unreadable-").size(), 1u);
    DataManager* data = DataManager::getInstance();
    EXPECT_EQ(data->selectStringDataList().at("coin_true"), "555");
    EXPECT_EQ(data->selectIntDataList(), (std::map<std::string, int>{{"track_count", 9}, {"tutorial", 2}}));
    EXPECT_EQ(data->selectBoolDataList().at("push"), false);

    // And a start on a damaged file loads a fresh, empty store.
    cache->resetForTests();
    writeFile(dbPath(), std::string(4096, 'y'));
    cache->loadSql();
    EXPECT_EQ(filesStartingWith("UserDataDB.db.unreadable-").size(), 2u);
    EXPECT_EQ(cache->getStringForKey("coin_true", "0"), "0");
    cache->setStringForKey("coin_true", "1");
    EXPECT_EQ(data->selectStringDataList().at("coin_true"), "1");
}
