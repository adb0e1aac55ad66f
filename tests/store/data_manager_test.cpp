// The encrypted player database: statements, quoting, value types, table creation and
// the file's encryption.
#include <cmath>

#include <sqlite3.h>

#include "tests/store/StoreFixture.h"

using namespace store_test;

namespace {

class DataManagerTest : public StoreTest {
protected:
    DataManager* data() { return DataManager::getInstance(); }
};

}  // namespace

TEST_F(DataManagerTest, SelectsBeforeTheTablesExistAreEmpty) {
    // These reads must come before any write, since the first write makes the tables and the empty
    // case would be gone.
    EXPECT_TRUE(data()->selectIntDataList().empty());
    EXPECT_TRUE(data()->selectStringDataList().empty());
    EXPECT_TRUE(data()->selectBoolDataList().empty());
    EXPECT_TRUE(data()->selectDoubleDataList().empty());
    // Opening created the file; a write that finds no tables creates them, says so once,
    // and stores its value.
    EXPECT_TRUE(fs::exists(dbPath()));
    EXPECT_EQ(data()->insertOrUpdateIntData("tutorial", 1), DataManager::WriteResult::kTablesRecreated);
    EXPECT_EQ(data()->selectIntDataList(), (std::map<std::string, int>{{"tutorial", 1}}));
    EXPECT_EQ(data()->insertOrUpdateIntData("tutorial", 2), DataManager::WriteResult::kWritten);
    // Counted after both writes, so it also shows that the second one, which found the tables,
    // logged nothing more.
    EXPECT_EQ(gameLogContaining("had lost its tables"), 1u);
    EXPECT_TRUE(data()->checkIntegrity());
}

TEST_F(DataManagerTest, ValuesOfEveryTypeRoundTrip) {
    data()->createTable();
    // On a fresh file all four tables are created without an error line.
    EXPECT_TRUE(engineLog_.empty());

    // The same key goes into all four tables below: keys are separate per type, and the single
    // quotes must survive in the key as well as in the value.
    const std::string quoted = "it's 'quoted'";
    // The single quote would end an SQL literal early, and the semicolon and dashes would then
    // start a statement and a comment. The last three bytes are not ASCII and must come back
    // unchanged.
    const std::string text = "O'Brien said \"hi\"; drop table intdata; -- \xE8\xB1\x9A";
    data()->insertOrUpdateIntData(quoted, 42);
    // Written as a subtraction because 2147483648 does not fit an int literal.
    data()->insertOrUpdateIntData("min", -2147483647 - 1);
    data()->insertOrUpdateIntData("max", 2147483647);
    data()->insertOrUpdateStringData(quoted, text);
    data()->insertOrUpdateStringData("empty", "");
    data()->insertOrUpdateBoolData(quoted, true);
    data()->insertOrUpdateBoolData("off", false);
    data()->insertOrUpdateDoubleData(quoted, 2.5);

    EXPECT_EQ(data()->selectIntDataList(),
              (std::map<std::string, int>{{quoted, 42}, {"max", 2147483647}, {"min", -2147483647 - 1}}));
    EXPECT_EQ(data()->selectStringDataList(), (std::map<std::string, std::string>{{quoted, text}, {"empty", ""}}));
    EXPECT_EQ(data()->selectBoolDataList(), (std::map<std::string, bool>{{quoted, true}, {"off", false}}));
    EXPECT_EQ(data()->selectDoubleDataList(), (std::map<std::string, double>{{quoted, 2.5}}));

    // insert or replace: the second write wins, there is one row per key.
    data()->insertOrUpdateIntData(quoted, 43);
    EXPECT_EQ(data()->selectIntDataList().at(quoted), 43);
    // Three rows are quoted, min and max; a plain insert of the second value would have failed or
    // added a fourth.
    EXPECT_EQ(data()->selectIntDataList().size(), 3u);
}

// Values pass through fixed-notation text with six decimals, so 0.00000051 becomes 0.000001 and
// 1234567.1234567 loses its seventh decimal. The tiny negative rounds to zero; EXPECT_EQ holds
// -0.0 and 0.0 equal, so its sign is not checked.
TEST_F(DataManagerTest, DoublesKeepSixDecimals) {
    data()->createTable();
    struct Case {
        double written;
        double read;
    } cases[] = {
            {1.0 / 3.0, 0.333333},
            {2.0 / 3.0, 0.666667},
            {-0.0000004, -0.0},
            {0.00000051, 0.000001},
            {1234567.1234567, 1234567.123457},
            {1e15, 1e15},
            {-7, -7},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        data()->insertOrUpdateDoubleData("d" + std::to_string(i), cases[i].written);
    std::map<std::string, double> read = data()->selectDoubleDataList();
    // Exact comparison works here because the text read back and the literal in the table name the
    // same decimal number, and so give the same double.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(read.at("d" + std::to_string(i)), cases[i].read) << i;

    // No fixed-notation text reads back as infinity or NaN: such a value is not written.
    data()->insertOrUpdateDoubleData("inf", INFINITY);
    data()->insertOrUpdateDoubleData("nan", NAN);
    EXPECT_EQ(data()->selectDoubleDataList().count("inf"), 0u);
    EXPECT_EQ(data()->selectDoubleDataList().count("nan"), 0u);
}

TEST_F(DataManagerTest, AnyNonZeroBooleanRowIsTrue) {
    data()->createTable();
    // The rows go in through a raw connection because the setter takes a bool and could not store
    // 2 or -1. The value 4294967296 is 2 to the power 32: its low 32 bits are all zero, so a read
    // cut down to a 32-bit int would call it false.
    sqlite3* db = data()->openDB();
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(sqlite3_exec(db,
                           "insert into booldata values('two', 2);"
                           "insert into booldata values('minus', -1);"
                           "insert into booldata values('big', 4294967296);"
                           "insert into booldata values('zero', 0);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before the select, which opens a connection of its own.
    sqlite3_close(db);
    EXPECT_EQ(data()->selectBoolDataList(),
              (std::map<std::string, bool>{{"big", true}, {"minus", true}, {"two", true}, {"zero", false}}));
}

TEST_F(DataManagerTest, CreatingTablesOnAnExistingFileLogsFourFailuresAndKeepsTheData) {
    data()->createTable();
    data()->insertOrUpdateStringData("coin_true", "100");
    data()->insertOrUpdateIntData("tutorial", 2);
    // An empty log here means that the four lines counted below come from the second createTable
    // alone.
    ASSERT_TRUE(engineLog_.empty());

    data()->createTable();
    ASSERT_EQ(engineLog_.size(), 4u);
    // Listed in the order the tables are created, since line i of the log is matched with name i.
    const char* tables[] = {"intdata", "doubledata", "stringdata", "booldata"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(engineLog_[i],
                  std::string("▼Creating table failed. Message : table ") + tables[i] + " already exists");
    EXPECT_EQ(data()->selectStringDataList().at("coin_true"), "100");
    EXPECT_EQ(data()->selectIntDataList().at("tutorial"), 2);
}

TEST_F(DataManagerTest, TheFileHasNoPlaintextHeaderAndNeedsThePassphrase) {
    data()->createTable();
    data()->insertOrUpdateStringData("login_user_id", "visible-user-id-0001");
    std::string bytes = readFile(dbPath());
    // Also guards the fixed offsets read below, up to byte 17.
    ASSERT_GE(bytes.size(), 4096u);
    // The explicit length of 16 keeps the terminating zero byte, which is part of SQLite's file
    // header.
    EXPECT_NE(bytes.compare(0, 16, std::string("SQLite format 3\0", 16)), 0);
    EXPECT_EQ(bytes.find("visible-user-id-0001"), std::string::npos);
    EXPECT_EQ(bytes.find("stringdata"), std::string::npos);
    // Legacy layout: the whole of page 1 is encrypted, page size field included.
    EXPECT_FALSE(bytes[16] == '\x10' && bytes[17] == '\x00');

    // Without a key SQLite itself refuses the file.
    sqlite3* db = nullptr;
    // Opening succeeds even on an encrypted file, as SQLite reads the header only when the first
    // statement needs it; the refusal shows up in the exec.
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "select count(*) from sqlite_master;", nullptr, nullptr, nullptr), SQLITE_NOTADB);
    sqlite3_close(db);

    std::string report;
    EXPECT_TRUE(data()->checkIntegrity(&report));
    EXPECT_EQ(report, "ok");
}

TEST_F(DataManagerTest, ReadsFilesWrittenByTheOriginalCodecSettings) {
    // A file keyed the way the original codec did: aes128cbc, legacy, set through pragmas.
    struct Case {
        const char* name;
        const char* setup;
    } cases[] = {
            {"pragmas, 4096", "pragma cipher='aes128cbc'; pragma legacy=1;"},
            {"pragmas, 1024", "pragma cipher='aes128cbc'; pragma legacy=1; pragma legacy_page_size=1024;"},
            {"pragmas, 65536", "pragma cipher='aes128cbc'; pragma legacy=1; pragma legacy_page_size=65536;"},
    };
    for (const Case& c : cases) {
        fs::remove(dbPath());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
        // The cipher settings must come before the key, which is applied under whatever settings
        // stand at that moment.
        ASSERT_EQ(sqlite3_exec(db, c.setup, nullptr, nullptr, nullptr), SQLITE_OK) << c.name;
        // The 13 is the key's length in bytes, which sqlite3_key takes as its last argument.
        ASSERT_EQ(sqlite3_key(db, DataManager::kDefaultPassphrase, 13), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "create table intdata(key TEXT primary key, value INTEGER);"
                               "insert into intdata values('tutorial', 2);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
                << c.name;
        sqlite3_close(db);

        EXPECT_EQ(data()->selectIntDataList(), (std::map<std::string, int>{{"tutorial", 2}})) << c.name;
        data()->insertOrUpdateIntData("tutorial", 3);
        EXPECT_EQ(data()->selectIntDataList().at("tutorial"), 3) << c.name;
        // No copy was set aside, so the file was read and updated as it stood and not replaced by
        // a new one.
        EXPECT_TRUE(filesStartingWith("UserDataDB.db.unreadable").empty()) << c.name;
    }
}

TEST_F(DataManagerTest, EveryCallLeavesTheFileFreeForAnotherConnection) {
    // Each call's connection holds its locks until it closes: right after any call, another
    // connection (the save tool, say) must be able to take the file for writing at once.
    auto anotherWriterGetsIn = [this] {
        sqlite3* db = nullptr;
        if (sqlite3_open(dbPath().c_str(), &db) != SQLITE_OK) return false;
        // Results of the setup calls are not checked: a wrong cipher or key makes the statements
        // below fail, which returns false.
        sqlite3_exec(db, "pragma cipher='aes128cbc'; pragma legacy=1;", nullptr, nullptr, nullptr);
        sqlite3_key(db, DataManager::kDefaultPassphrase, 13);
        // No busy timeout is set on this connection, so a lock still held elsewhere fails BEGIN
        // EXCLUSIVE at once instead of waiting. The select also proves that the key fits and the
        // table exists, as exec stops at the first error.
        const bool in = sqlite3_exec(db, "BEGIN EXCLUSIVE; select count(*) from intdata; COMMIT;", nullptr, nullptr,
                                     nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return in;
    };
    // The second round runs on the file of the first, so createTable finds its tables there.
    // Writing 1 and then 2 lets the read tell this round's value from the one left over.
    for (bool wait : {true, false}) {
        data()->setWaitForDisk(wait);
        data()->createTable();
        EXPECT_TRUE(anotherWriterGetsIn()) << "after creating the tables, wait " << wait;
        data()->insertOrUpdateIntData("tutorial", wait ? 1 : 2);
        EXPECT_TRUE(anotherWriterGetsIn()) << "after a write, wait " << wait;
        EXPECT_EQ(data()->selectIntDataList().at("tutorial"), wait ? 1 : 2);
        EXPECT_TRUE(anotherWriterGetsIn()) << "after a read, wait " << wait;
        EXPECT_TRUE(data()->checkIntegrity());
        EXPECT_TRUE(anotherWriterGetsIn()) << "after the integrity check, wait " << wait;
    }
    // The setting lives in the singleton and the fixture does not restore it, so it would carry
    // over into later tests in this process.
    data()->setWaitForDisk(true);
}
