// pigfarm-save against files the store wrote: dump, get, set, check, and a wrong pass
// phrase that must leave the file as it is.
#include <sqlite3.h>

#include "Classes/System/Common/UserDefaultCache.h"
#include "tests/store/StoreFixture.h"
#include "tests/support/ChildProcess.h"

using namespace store_test;

namespace {

// Runs the built save tool as a child process on the test's own directory and judges it by exit
// status and standard output. The data is mostly written first by the in-process store or
// DataManager, so the tool opens what the game's code produced, and its edits are checked by
// reloading the store. In these tests status 1 means a refused value, absent data or a file that
// cannot be used, and status 2 a command line that does not parse. Cases with a wrong pass phrase
// or a damaged file also compare the bytes, because a failing command must not alter them.
struct ToolRun {
    int status;
    std::string out;
};

class SaveToolTest : public StoreTest {
protected:
    // The arguments go into the shell line unquoted, so a caller quotes its own paths. The
    // environment text stands before the program as an assignment and holds for this one run.
    // Messages on standard error are not captured, which is why an empty `out` can prove that the
    // usage list went there.
    ToolRun tool(const std::string& arguments, const std::string& environment = "") {
        const testsupport::ProgramRun run = testsupport::runShell(
                environment + " '" PIGFARM_SAVE_TOOL "' --data-dir '" + dir_.string() + "' " + arguments,
                testsupport::ChildOutput::StdoutOnly);
        return ToolRun{run.status, run.output};
    }
};

}  // namespace

TEST_F(SaveToolTest, DumpsGetsSetsAndChecksWhatTheGameWrote) {
    UserDefaultCache* cache = UserDefaultCache::getInstance();
    cache->loadSql();
    cache->setStringForKey("coin_true", "123456789012345678901234567890");
    // The quote in the key tests the SQL quoting; the tab and newline test the escaping that keeps
    // a dumped record on one line with three columns.
    cache->setStringForKey("it's", "two\tcolumns\nand lines");
    cache->setIntegerForKey("tutorial", 2);
    cache->setBoolForKey("push", false);
    cache->setDoubleForKey("rate", 1.0 / 3.0);

    ToolRun dump = tool("dump");
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out,
              "int\ttutorial\t2\n"
              "string\tcoin_true\t123456789012345678901234567890\n"
              "string\tit's\ttwo\\tcolumns\\nand lines\n"
              "bool\tpush\tfalse\n"
              "double\trate\t0.333333\n");

    EXPECT_EQ(tool("get string coin_true").out, "123456789012345678901234567890\n");
    // A well-formed question without an answer gives 1; a type name the tool does not know gives
    // 2.
    EXPECT_EQ(tool("get int missing").status, 1);
    EXPECT_EQ(tool("get colour tutorial").status, 2);

    EXPECT_EQ(tool("set int tutorial 1").status, 0);
    // 99999999999 is above 2147483647, the largest 32-bit int, so it must be refused rather than
    // wrapped or cut.
    EXPECT_EQ(tool("set int tutorial 99999999999").status, 1);
    EXPECT_EQ(tool("set bool push maybe").status, 1);
    EXPECT_EQ(tool("set bool pig_history_5 true").status, 0);
    EXPECT_EQ(tool("set double rate 2.5").status, 0);
    // The tool wrote from another process, so the store in this one still holds 2 in memory. Only
    // dropping it and loading again shows the 1.
    cache->resetForTests();
    cache->loadSql();
    EXPECT_EQ(cache->getIntegerForKey("tutorial", 0), 1);
    EXPECT_TRUE(cache->getBoolForKey("pig_history_5", false));

    ToolRun check = tool("check");
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, "ok\n");
}

TEST_F(SaveToolTest, AWrongPassphraseFailsAndChangesNothing) {
    DataManager::getInstance()->createTable();
    DataManager::getInstance()->insertOrUpdateIntData("tutorial", 2);
    const std::string original = readFile(dbPath());

    EXPECT_EQ(tool("check", "PIGFARM_DB_PASSPHRASE=wrong").status, 1);
    EXPECT_EQ(tool("dump", "PIGFARM_DB_PASSPHRASE=wrong").status, 1);
    EXPECT_EQ(tool("set int tutorial 3", "PIGFARM_DB_PASSPHRASE=wrong").status, 1);
    EXPECT_EQ(readFile(dbPath()), original);
    EXPECT_TRUE(filesStartingWith("UserDataDB.db.unreadable").empty());

    // The same pass phrase from a settings file works; a damaged settings file is refused.
    writeFile(dir_ / "settings.json", "{\"db_passphrase\": \"" + std::string(DataManager::kDefaultPassphrase) + "\"}");
    // The environment still carries the wrong pass phrase, so the answer 2 also proves that the
    // settings file takes precedence over it.
    EXPECT_EQ(tool("--settings '" + (dir_ / "settings.json").string() + "' get int tutorial",
                   "PIGFARM_DB_PASSPHRASE=wrong")
                      .out,
              "2\n");
    writeFile(dir_ / "bad.json", "{\"db_passphrase\": ");
    EXPECT_EQ(tool("--settings '" + (dir_ / "bad.json").string() + "' check").status, 1);

    // The game would move such a file aside and start a fresh one; the tool must only report it
    // and leave it in place.
    writeFile(dbPath(), "damaged");
    EXPECT_EQ(tool("check").status, 1);
    EXPECT_EQ(readFile(dbPath()), "damaged");
}

TEST_F(SaveToolTest, CheckFailsOnAFileWithoutTheFourTables) {
    // An empty file and a keyed database with one table only both open, and neither is a
    // player database.
    writeFile(dbPath(), "");
    ToolRun empty = tool("check");
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.out.find("missing tables: intdata, doubledata, stringdata, booldata"), std::string::npos)
            << empty.out;
    fs::remove(dbPath());
    DataManager::getInstance()->createTable();
    sqlite3* db = DataManager::getInstance()->openDB();
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "drop table booldata;", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the child starts, so this process holds no connection to the file while the
    // tool checks it.
    sqlite3_close(db);
    ToolRun oneMissing = tool("check");
    EXPECT_EQ(oneMissing.status, 1);
    EXPECT_EQ(oneMissing.out, "missing tables: booldata\n");
    EXPECT_EQ(readFile(dbPath()).empty(), false);
}

// Both commands only read, so without a database they must fail and not leave a new one behind.
TEST_F(SaveToolTest, NoFileNoDirectory) {
    EXPECT_EQ(tool("check").status, 1);
    EXPECT_EQ(tool("dump").status, 1);
    EXPECT_FALSE(fs::exists(dbPath()));
}

TEST_F(SaveToolTest, HelpGoesToStandardOutputAndABadCommandLineToStandardError) {
    // --help is an answer (exit 0, the list on standard output); a command line that does
    // not parse is an error (exit 2, the list on standard error only).
    const ToolRun help = tool("--help");
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(help.out.rfind("usage: pigfarm-save", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("check"), std::string::npos) << help.out;
    // In order: no command, an unknown option, a missing key, and one argument too many.
    for (const char* bad : {"", "--frobnicate dump", "get int", "dump extra"}) {
        const ToolRun run = tool(bad);
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_EQ(run.out, "") << bad;
    }
}
