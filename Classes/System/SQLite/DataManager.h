#pragma once
// The player database "UserDataDB.db" in the writable directory: four key/value tables,
// one per value type, in an SQLite file encrypted page by page (aes128cbc in legacy mode,
// the wxSQLite3 AES-128 layout). Every call opens its own connection, keys it, does its
// work and closes it, so a write is on disk when the call returns.
//
// A file that cannot be read with the pass phrase (wrong key, damaged, not a database)
// is never overwritten or deleted: it is moved aside under a dated name beside it, one
// line is logged, and a fresh file with the four tables takes its place. A file that
// opens but fails SQLite's full integrity check (run on the first open in a process) is
// copied aside under the same kind of name and repaired: its indexes rebuilt, or, when
// that is not enough, every row still readable moved into a fresh file.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct sqlite3;

class DataManager {
public:
    static constexpr const char* kFileName = "UserDataDB.db";
    static constexpr const char* kDefaultPassphrase = "q7Rm2xWp9Tk4z";
    static constexpr const char* kPassphraseEnvironment = "PIGFARM_DB_PASSPHRASE";

    static DataManager* getInstance();

    // What a write did: stored; failed (nothing of it is in the file); or stored after the
    // four tables had to be created again (the file had lost them, and every other value
    // with them).
    enum class WriteResult { kWritten, kFailed, kTablesRecreated };

    // Values of each type by key, written together in one transaction.
    struct Rows {
        std::map<std::string, int> ints;
        std::map<std::string, std::string> strings;
        std::map<std::string, bool> bools;
        std::map<std::string, double> doubles;
    };

    // An open, keyed connection that has read the schema, or null (the failure is logged).
    // The caller closes it with sqlite3_close.
    sqlite3* openDB();
    // Creates the four tables; each failing statement is logged on the engine's log.
    void createTable();
    // Creates those of the four tables the file lacks (a file emptied or replaced while the
    // legacy store says the tables exist); true when it created any. Logs nothing.
    bool createMissingTables();

    WriteResult insertOrUpdateIntData(std::string key, int value);
    WriteResult insertOrUpdateStringData(std::string key, std::string value);
    WriteResult insertOrUpdateBoolData(std::string key, bool value);
    WriteResult insertOrUpdateDoubleData(std::string key, double value);
    // All of `rows` in one transaction: all stored, or none.
    WriteResult insertOrUpdateRows(const Rows& rows);

    // The whole table; empty when the file cannot be opened or read.
    std::map<std::string, int> selectIntDataList();
    std::map<std::string, std::string> selectStringDataList();
    std::map<std::string, bool> selectBoolDataList();
    std::map<std::string, double> selectDoubleDataList();

    // The pass phrase: PIGFARM_DB_PASSPHRASE when set, else the default, until a settings
    // file or a tool sets it. An empty pass phrase means no encryption (benchmarks compare
    // against that); the programs refuse it through passphraseProblem. Never logged.
    void setPassphrase(std::string passphrase);
    // Why the pass phrase must not be used for the player's data (it is empty), or empty
    // when it may.
    std::string passphraseProblem() const;

    // Takes the pass phrase from the string member "db_passphrase" of a JSON settings file,
    // when the file has one. False, with one logged line, when the file cannot be read or
    // is not a JSON object; the pass phrase is then left as it was.
    bool usePassphraseFromSettingsFile(const std::string& path);

    // Whether an unreadable file is moved aside for a fresh one (the game) or only reported
    // by a failed open (support tools, which must never change a player's file).
    void setRecoverUnreadable(bool recover);

    // Whether a commit waits until the disk has the data (the default). A long headless run
    // switches it off: each commit still reaches the operating system before the write
    // returns, so a stopped or killed program loses nothing; only a machine that loses power
    // could lose the last commits.
    void setWaitForDisk(bool wait) { waitForDisk_ = wait; }

    // The writable path followed directly by the file name.
    std::string getDatabasePath() const;

    // Whether the database at `path` has a journal beside it that the next connection would
    // play back into the file (left by a crash in the middle of a write).
    static bool hasHotJournal(const std::string& path);

    // Runs SQLite's full integrity check on the file with the pass phrase and checks that
    // the four tables are there. Fills `report` with the check's text or the reason the
    // file could not be read. Moves nothing aside.
    bool checkIntegrity(std::string* report = nullptr);

    // Called after an unreadable file was moved aside and a fresh one took its place, so
    // the owner of the values in memory can write them into the fresh file.
    void setRecoveryListener(std::function<void()> listener);

private:
    DataManager();
    enum class OpenResult { kOpen, kUnreadable, kFailed };
    OpenResult tryOpen(const std::string& path, int pageSize, sqlite3** out, std::string* error);
    bool readableWithoutJournal(const std::string& path, std::string* error);
    // Moves the file (and its journal) aside and opens a fresh one in its place; null
    // when the file cannot be moved, which then stays untouched.
    sqlite3* replaceUnreadable(const std::string& path, const std::string& reason);
    // A new file with the four tables; the recovery listener refills it.
    sqlite3* openFresh(const std::string& path);
    sqlite3* checkedOnce(const std::string& path, sqlite3* db);
    // Copies a file that failed the integrity check aside and repairs it in place.
    sqlite3* repairDamaged(const std::string& path, sqlite3* db, const std::string& problem);
    // Every row `damaged` still gives up, into a fresh file at `target`; the row count, or
    // -1 when the fresh file could not be written.
    int salvageRows(sqlite3* damaged, const std::string& target);
    WriteResult writeCycle(const std::vector<char*>& statements);
    void logWriteFailure(const std::string& text);
    template <typename Map, typename Read>
    Map selectAll(const char* statement, Read read);

    std::string passphrase_;
    // The legacy layout does not record the page size in the file: remembered per file
    // once a size works, tried first on the next open.
    std::map<std::string, int> pageSizes_;
    std::set<std::string> checkedFiles_;
    std::function<void()> recoveryListener_;
    bool waitForDisk_ = true;
    bool recoverUnreadable_ = true;
    bool writesFailing_ = false;
};
