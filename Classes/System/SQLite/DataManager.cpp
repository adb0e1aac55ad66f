#include "Classes/System/SQLite/DataManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include <rapidjson/document.h>
#include <sqlite3.h>

#include "Classes/System/Common/Common.h"
#include "engine/base/DocumentDepth.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"

namespace {

constexpr const char* kCipherName = "aes128cbc";
constexpr int kNewFilePageSize = 4096;
// Older installations may hold other page sizes; all are tried before a file counts as
// unreadable.
constexpr int kPageSizes[] = {4096, 1024, 512, 2048, 8192, 16384, 32768, 65536};

const char* const kCreateStatements[] = {
        "create table intdata(key TEXT primary key, value INTEGER);",
        "create table doubledata(key TEXT primary key, value REAL);",
        "create table stringdata(key TEXT primary key, value TEXT);",
        "create table booldata(key TEXT primary key, value INTEGER);",
};

bool fileExists(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// Selects aes128cbc in legacy mode on this connection, for the main database now and as
// the connection's default for every later key.
bool configureCipher(sqlite3* db, int pageSize) {
    int cipher = sqlite3mc_cipher_index(kCipherName);
    if (cipher <= 0) return false;
    bool ok = sqlite3mc_config(db, "default:cipher", cipher) == cipher;
    ok = sqlite3mc_config(db, "cipher", cipher) == cipher && ok;
    ok = sqlite3mc_config_cipher(db, kCipherName, "default:legacy", 1) == 1 && ok;
    ok = sqlite3mc_config_cipher(db, kCipherName, "legacy", 1) == 1 && ok;
    ok = sqlite3mc_config_cipher(db, kCipherName, "default:legacy_page_size", pageSize) == pageSize && ok;
    ok = sqlite3mc_config_cipher(db, kCipherName, "legacy_page_size", pageSize) == pageSize && ok;
    return ok;
}

// Failures of the first read that come from the file's content (a damaged header or
// schema reads as "unsupported file format", a plain error), not from the machine.
bool isUnreadableCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ||
           primary == SQLITE_FORMAT || primary == SQLITE_SCHEMA || primary == SQLITE_RANGE;
}

const char* const kTableNames[] = {"intdata", "doubledata", "stringdata", "booldata"};

bool hasTable(sqlite3* db, const char* name) {
    sqlite3_stmt* stmt = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "select 1 from sqlite_master where type='table' and name=?1;", -1, &stmt, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
        found = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    return found;
}

// Runs the creation statements of the tables the file lacks; how many it created, -1 when
// one of them failed.
int createMissingOn(sqlite3* db) {
    int created = 0;
    for (size_t i = 0; i < std::size(kTableNames); ++i) {
        if (hasTable(db, kTableNames[i])) continue;
        if (sqlite3_exec(db, kCreateStatements[i], nullptr, nullptr, nullptr) != SQLITE_OK) return -1;
        ++created;
    }
    return created;
}

// SQLite's full integrity check: "ok", or its findings (or the error that stopped it).
std::string integrityReport(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    std::string text;
    int rc = sqlite3_prepare_v2(db, "pragma integrity_check;", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return sqlite3_errmsg(db);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* line = sqlite3_column_text(stmt, 0);
        if (!text.empty()) text += "\n";
        text += line ? reinterpret_cast<const char*>(line) : "";
    }
    if (rc != SQLITE_DONE) text += (text.empty() ? "" : "\n") + std::string(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return text;
}

// The first finding of a report, past the "*** in database main ***" heading.
std::string firstLine(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("***", 0) != 0) return line;
    return text;
}

bool isMissingTable(const char* message) { return message && std::string(message).rfind("no such table", 0) == 0; }

std::string datedStamp() {
    std::tm t = engine::Clock::localTime();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buffer;
}

}  // namespace

DataManager* DataManager::getInstance() {
    static DataManager* instance = new DataManager();
    return instance;
}

DataManager::DataManager() {
    const char* fromEnvironment = std::getenv(kPassphraseEnvironment);
    passphrase_ = fromEnvironment ? fromEnvironment : kDefaultPassphrase;
}

std::string DataManager::passphraseProblem() const {
    if (!passphrase_.empty()) return "";
    return "the player data pass phrase is empty (db_passphrase or PIGFARM_DB_PASSPHRASE); the player's data is "
           "never stored unencrypted";
}

void DataManager::setPassphrase(std::string passphrase) {
    passphrase_ = std::move(passphrase);
    pageSizes_.clear();
}

bool DataManager::usePassphraseFromSettingsFile(const std::string& path) {
    std::string text, error;
    if (!engine::FileUtils::readFile(path, text, error)) {
        GAME_LOG("settings file " + path + " cannot be read (" + error +
                 "); the player data pass phrase stays as it was");
        return false;
    }
    if (!engine::jsonDepthWithin(text)) {
        GAME_LOG(sret("settings file %s is nested deeper than %d levels; the player data pass phrase stays as it was",
                      path, engine::kMaxDocumentDepth));
        return false;
    }
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        GAME_LOG("settings file " + path + " is not a JSON object; the player data pass phrase stays as it was");
        return false;
    }
    auto member = doc.FindMember("db_passphrase");
    if (member != doc.MemberEnd()) {
        if (!member->value.IsString()) {
            GAME_LOG("settings file " + path + ": db_passphrase is not a string; the pass phrase stays as it was");
            return false;
        }
        setPassphrase(std::string(member->value.GetString(), member->value.GetStringLength()));
    }
    return true;
}

void DataManager::setRecoverUnreadable(bool recover) { recoverUnreadable_ = recover; }

void DataManager::setRecoveryListener(std::function<void()> listener) { recoveryListener_ = std::move(listener); }

std::string DataManager::getDatabasePath() const {
    return engine::FileUtils::getInstance()->getWritablePath() + kFileName;
}

DataManager::OpenResult DataManager::tryOpen(const std::string& path, int pageSize, sqlite3** out, std::string* error) {
    *out = nullptr;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return OpenResult::kFailed;
    }
    sqlite3_busy_timeout(db, 2000);
    if (!passphrase_.empty()) {
        if (!configureCipher(db, pageSize)) {
            *error = "the aes128cbc cipher could not be selected";
            sqlite3_close(db);
            return OpenResult::kFailed;
        }
        rc = sqlite3_key(db, passphrase_.data(), static_cast<int>(passphrase_.size()));
        if (rc != SQLITE_OK) {
            *error = sqlite3_errmsg(db);
            sqlite3_close(db);
            return OpenResult::kFailed;
        }
    }
    // The connection lives for one call and keeps what it locks until it closes: the read of
    // the schema and the write after it then check for a crash's journal and read the first
    // page once, not once each. No other connection can use the file meanwhile, as while a
    // write is open anyway.
    if (sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE;", nullptr, nullptr, nullptr) != SQLITE_OK)
        GAME_LOG(std::string("player data: each transaction takes its locks again: ") + sqlite3_errmsg(db));
    // A wrong key or a damaged file shows only when a page is read: read the schema now.
    char* message = nullptr;
    rc = sqlite3_exec(db, "select count(*) from sqlite_master;", nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        *error = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        sqlite3_close(db);
        return isUnreadableCode(rc) ? OpenResult::kUnreadable : OpenResult::kFailed;
    }
    if (!waitForDisk_ && sqlite3_exec(db, "PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr) != SQLITE_OK)
        GAME_LOG(std::string("player data: commits keep waiting for the disk: ") + sqlite3_errmsg(db));
    // The rollback journal stays between commits (its header cleared) instead of being made
    // and deleted for each one: as safe when the program stops or is killed, and a few
    // file-system calls fewer per commit.
    if (!waitForDisk_ && sqlite3_exec(db, "PRAGMA journal_mode=PERSIST;", nullptr, nullptr, nullptr) != SQLITE_OK)
        GAME_LOG(std::string("player data: the journal is made for each commit: ") + sqlite3_errmsg(db));
    *out = db;
    return OpenResult::kOpen;
}

sqlite3* DataManager::replaceUnreadable(const std::string& path, const std::string& reason) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string aside = path + ".unreadable-" + datedStamp();
    for (int n = 2; fileExists(aside); ++n) aside = path + ".unreadable-" + datedStamp() + "-" + std::to_string(n);
    if (!files->renameFile(path, aside)) {
        // Never write over a file that could not be kept.
        GAME_LOG("player data " + path + " cannot be read with the pass phrase (" + reason +
                 ") and could not be moved aside; leaving it untouched");
        return nullptr;
    }
    // The journal belongs to the old file: left in place it would be played into the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (fileExists(path + suffix)) files->renameFile(path + suffix, aside + suffix);
    sqlite3* db = openFresh(path);
    // Logged only now: the log channel reads the store, which writes through openDB again.
    GAME_LOG("player data " + path + " cannot be read with the pass phrase (" + reason + "); kept it as " + aside +
             " and starting on a fresh file");
    return db;
}

// A journal SQLite would play back: one that is there, not empty, and whose header was not
// cleared. A commit in persistent journal mode zeroes the header and keeps the file, and
// SQLite reads a journal whose first byte is zero as no journal at all.
bool DataManager::hasHotJournal(const std::string& path) {
    // Asked before every write: a plain C stream, without the locale a file stream sets up.
    std::FILE* journal = std::fopen((path + "-journal").c_str(), "rb");
    if (!journal) return false;
    const int first = std::fgetc(journal);
    std::fclose(journal);
    return first != EOF && first != 0;
}

// After a crash the file has a journal beside it, which the first connection plays back
// into the file. Played back with a wrong key it would scramble the file, so the key is
// first tried on a copy of the file alone (no journal beside it, nothing played back).
bool DataManager::readableWithoutJournal(const std::string& path, std::string* error) {
    std::string copy = path + ".keycheck";
    std::error_code ec;
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return true;  // cannot tell: let the normal open decide
    bool readable = false;
    for (int pageSize : kPageSizes) {
        sqlite3* db = nullptr;
        OpenResult result = tryOpen(copy, pageSize, &db, error);
        sqlite3_close(db);
        if (result != OpenResult::kUnreadable) {
            readable = true;
            break;
        }
        if (passphrase_.empty()) break;
    }
    std::filesystem::remove(copy, ec);
    std::filesystem::remove(copy + "-journal", ec);
    return readable;
}

sqlite3* DataManager::openDB() {
    std::string path = getDatabasePath();
    std::string error;
    sqlite3* db = nullptr;

    if (hasHotJournal(path) && !readableWithoutJournal(path, &error)) {
        if (!recoverUnreadable_) {
            GAME_LOG("player data " + path + " cannot be read with the pass phrase (" + error + ")");
            return nullptr;
        }
        return replaceUnreadable(path, error);
    }

    auto remembered = pageSizes_.find(path);
    int first = remembered != pageSizes_.end() ? remembered->second : kNewFilePageSize;
    OpenResult result = tryOpen(path, first, &db, &error);
    if (result == OpenResult::kOpen) {
        pageSizes_[path] = first;
        return checkedOnce(path, db);
    }
    if (result == OpenResult::kFailed) {
        GAME_LOG("player data " + path + " could not be opened: " + error);
        return nullptr;
    }

    // Unreadable with this page size: an encrypted legacy file may use another one.
    if (!passphrase_.empty()) {
        for (int pageSize : kPageSizes) {
            if (pageSize == first) continue;
            std::string retryError;
            if (tryOpen(path, pageSize, &db, &retryError) == OpenResult::kOpen) {
                pageSizes_[path] = pageSize;
                return checkedOnce(path, db);
            }
        }
    }

    // Nothing reads it: keep it aside and start a fresh file with the four tables.
    if (!recoverUnreadable_) {
        GAME_LOG("player data " + path + " cannot be read with the pass phrase (" + error + ")");
        return nullptr;
    }
    return replaceUnreadable(path, error);
}

// The first time a process opens a file, SQLite's full integrity check runs over all of it
// (the file is small): damage beyond the first page, or an index that lost rows, would
// otherwise surface only as wrong values or failing writes later.
sqlite3* DataManager::checkedOnce(const std::string& path, sqlite3* db) {
    if (!checkedFiles_.insert(path).second) return db;
    std::string report = integrityReport(db);
    if (report == "ok") return db;
    std::string problem = "damaged: " + firstLine(report);
    for (char& c : problem)
        if (c == '\r') c = ' ';
    if (!recoverUnreadable_) {
        sqlite3_close(db);
        GAME_LOG("player data " + path + " fails the integrity check (" + problem + ")");
        return nullptr;
    }
    return repairDamaged(path, db, problem);
}

sqlite3* DataManager::repairDamaged(const std::string& path, sqlite3* db, const std::string& problem) {
    std::string aside = path + ".unreadable-" + datedStamp();
    for (int n = 2; fileExists(aside); ++n) aside = path + ".unreadable-" + datedStamp() + "-" + std::to_string(n);
    std::error_code ec;
    std::filesystem::copy_file(path, aside, ec);
    if (ec) {
        // Repairing rewrites the file: never without a copy of it kept.
        GAME_LOG("player data " + path + " fails the integrity check (" + problem +
                 ") and could not be copied aside (" + ec.message() + "); leaving it as it is");
        return db;
    }
    sqlite3_exec(db, "REINDEX;", nullptr, nullptr, nullptr);
    if (integrityReport(db) == "ok") {
        GAME_LOG("player data " + path + " failed the integrity check (" + problem + "); kept a copy as " + aside +
                 " and rebuilt its indexes");
        return db;
    }
    const std::string fresh = path + ".salvage";
    int rows = salvageRows(db, fresh);
    sqlite3_close(db);
    if (rows < 0 || !engine::FileUtils::getInstance()->renameFile(fresh, path)) {
        std::filesystem::remove(fresh, ec);
        std::filesystem::remove(fresh + "-journal", ec);
        GAME_LOG("player data " + path + " failed the integrity check (" + problem + "); kept a copy as " + aside +
                 " but could not write the rows still readable into a fresh file; starting on an empty one");
        std::filesystem::remove(path, ec);
        return openFresh(path);
    }
    std::filesystem::remove(path + "-journal", ec);
    pageSizes_[path] = kNewFilePageSize;
    std::string error;
    sqlite3* repaired = nullptr;
    tryOpen(path, kNewFilePageSize, &repaired, &error);
    GAME_LOG("player data " + path + " failed the integrity check (" + problem + "); kept a copy as " + aside +
             " and moved the " + std::to_string(rows) + " rows still readable into a fresh file");
    if (repaired && recoveryListener_) {
        sqlite3_close(repaired);
        recoveryListener_();
        tryOpen(path, kNewFilePageSize, &repaired, &error);
    }
    return repaired;
}

int DataManager::salvageRows(sqlite3* damaged, const std::string& target) {
    std::error_code ec;
    std::filesystem::remove(target, ec);
    std::filesystem::remove(target + "-journal", ec);
    sqlite3* out = nullptr;
    std::string error;
    if (tryOpen(target, kNewFilePageSize, &out, &error) != OpenResult::kOpen) return -1;
    bool ok = sqlite3_exec(out, "BEGIN;", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const char* statement : kCreateStatements)
        ok = ok && sqlite3_exec(out, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
    int rows = 0;
    for (const char* table : kTableNames) {
        if (!ok) break;
        std::string insert = std::string("insert or ignore into ") + table + "(key,value) values(?1,?2);";
        sqlite3_stmt* put = nullptr;
        if (sqlite3_prepare_v2(out, insert.c_str(), -1, &put, nullptr) != SQLITE_OK) {
            ok = false;
            break;
        }
        // A damaged page ends a scan where it lies: the table is read from both ends and
        // through its key index, and each scan gives what it reaches.
        const std::string scans[] = {
                std::string("select key,value from ") + table + " not indexed;",
                std::string("select key,value from ") + table + " not indexed order by rowid desc;",
                std::string("select key,value from ") + table + " order by key;",
        };
        for (const std::string& scan : scans) {
            sqlite3_stmt* get = nullptr;
            if (sqlite3_prepare_v2(damaged, scan.c_str(), -1, &get, nullptr) != SQLITE_OK) continue;
            while (sqlite3_step(get) == SQLITE_ROW) {
                if (sqlite3_column_type(get, 0) == SQLITE_NULL) continue;
                sqlite3_bind_value(put, 1, sqlite3_column_value(get, 0));
                sqlite3_bind_value(put, 2, sqlite3_column_value(get, 1));
                if (sqlite3_step(put) == SQLITE_DONE && sqlite3_changes(out) > 0) ++rows;
                sqlite3_reset(put);
            }
            sqlite3_finalize(get);
        }
        sqlite3_finalize(put);
    }
    ok = ok && sqlite3_exec(out, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(out);
    return ok ? rows : -1;
}

sqlite3* DataManager::openFresh(const std::string& path) {
    std::string error;
    sqlite3* db = nullptr;
    pageSizes_[path] = kNewFilePageSize;
    checkedFiles_.insert(path);
    if (tryOpen(path, kNewFilePageSize, &db, &error) != OpenResult::kOpen) {
        GAME_LOG("player data " + path + " could not be created: " + error);
        return nullptr;
    }
    for (const char* statement : kCreateStatements) sqlite3_exec(db, statement, nullptr, nullptr, nullptr);
    if (recoveryListener_) {
        // The listener writes through openDB again; hand it the fresh file closed.
        sqlite3_close(db);
        recoveryListener_();
        std::string reopenError;
        if (tryOpen(path, kNewFilePageSize, &db, &reopenError) != OpenResult::kOpen) return nullptr;
    }
    return db;
}

void DataManager::createTable() {
    sqlite3* db = openDB();
    if (!db) return;
    for (const char* statement : kCreateStatements) {
        char* message = nullptr;
        if (sqlite3_exec(db, statement, nullptr, nullptr, &message) != SQLITE_OK) {
            engine::log("▼Creating table failed. Message : %s", message ? message : "");
        }
        sqlite3_free(message);
    }
    sqlite3_close(db);
}

bool DataManager::createMissingTables() {
    sqlite3* db = openDB();
    if (!db) return false;
    int created = createMissingOn(db);
    sqlite3_close(db);
    return created > 0;
}

// ---------------------------------------------------------------------------------------------
// Writes: open, key, BEGIN, statement, COMMIT, close; closing without COMMIT rolls back.
// ---------------------------------------------------------------------------------------------

// While writes keep failing (a full disk) only the first failure is logged.
void DataManager::logWriteFailure(const std::string& text) {
    if (writesFailing_) return;
    // Set first: the log channel reads the store, which may write again.
    writesFailing_ = true;
    GAME_LOG(text + " (later failures are not logged until a write succeeds)");
}

DataManager::WriteResult DataManager::writeCycle(const std::vector<char*>& statements) {
    auto freeAll = [&statements] {
        for (char* statement : statements) sqlite3_free(statement);
    };
    for (char* statement : statements) {
        if (statement) continue;
        GAME_LOG("player data statement could not be built (out of memory)");
        freeAll();
        return WriteResult::kFailed;
    }
    sqlite3* db = openDB();
    if (!db) {
        freeAll();
        return WriteResult::kFailed;
    }
    char* message = nullptr;
    bool failed = false, recreated = false;
    if (sqlite3_exec(db, "BEGIN;", nullptr, nullptr, &message) != SQLITE_OK) {
        logWriteFailure(std::string("player data transaction failed: ") + (message ? message : ""));
        failed = true;
    }
    for (char* statement : statements) {
        if (failed) break;
        sqlite3_free(message);
        message = nullptr;
        int rc = sqlite3_exec(db, statement, nullptr, nullptr, &message);
        if (rc != SQLITE_OK && !recreated && isMissingTable(message) && createMissingOn(db) > 0) {
            // The file lost its tables (emptied or replaced while the game ran): they are
            // made again, and the caller writes everything it holds into them.
            GAME_LOG("player data " + getDatabasePath() + " had lost its tables (" + message + "); created them again");
            recreated = true;
            sqlite3_free(message);
            message = nullptr;
            rc = sqlite3_exec(db, statement, nullptr, nullptr, &message);
        }
        if (rc != SQLITE_OK) {
            logWriteFailure(std::string("player data write failed: ") + (message ? message : sqlite3_errstr(rc)));
            failed = true;
        }
    }
    sqlite3_free(message);
    message = nullptr;
    if (!failed && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, &message) != SQLITE_OK) {
        logWriteFailure(std::string("player data commit failed: ") + (message ? message : ""));
        failed = true;
    }
    sqlite3_free(message);
    if (failed) sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    writesFailing_ = failed;
    freeAll();
    sqlite3_close(db);
    if (failed) return WriteResult::kFailed;
    return recreated ? WriteResult::kTablesRecreated : WriteResult::kWritten;
}

namespace {

char* intStatement(const std::string& key, int value) {
    return sqlite3_mprintf("insert or replace into intdata(key,value) values(%Q,%d)", key.c_str(), value);
}

char* stringStatement(const std::string& key, const std::string& value) {
    return sqlite3_mprintf("insert or replace into stringdata(key,value) values(%Q,%Q)", key.c_str(), value.c_str());
}

char* boolStatement(const std::string& key, bool value) {
    return sqlite3_mprintf("insert or replace into booldata(key,value) values(%Q,%d)", key.c_str(), value ? 1 : 0);
}

// False, logged, for a value fixed notation cannot write back (infinity, NaN).
bool finiteDouble(const std::string& key, double value) {
    if (std::isfinite(value)) return true;
    GAME_LOG("player data double " + key + " is not a finite number; not written");
    return false;
}

char* doubleStatement(const std::string& key, double value) {
    return sqlite3_mprintf("insert or replace into doubledata(key,value) values(%Q,%f)", key.c_str(), value);
}

}  // namespace

DataManager::WriteResult DataManager::insertOrUpdateIntData(std::string key, int value) {
    return writeCycle({intStatement(key, value)});
}

DataManager::WriteResult DataManager::insertOrUpdateStringData(std::string key, std::string value) {
    return writeCycle({stringStatement(key, value)});
}

DataManager::WriteResult DataManager::insertOrUpdateBoolData(std::string key, bool value) {
    return writeCycle({boolStatement(key, value)});
}

DataManager::WriteResult DataManager::insertOrUpdateDoubleData(std::string key, double value) {
    if (!finiteDouble(key, value)) return WriteResult::kWritten;
    return writeCycle({doubleStatement(key, value)});
}

DataManager::WriteResult DataManager::insertOrUpdateRows(const Rows& rows) {
    std::vector<char*> statements;
    for (const auto& [key, value] : rows.ints) statements.push_back(intStatement(key, value));
    for (const auto& [key, value] : rows.strings) statements.push_back(stringStatement(key, value));
    for (const auto& [key, value] : rows.bools) statements.push_back(boolStatement(key, value));
    for (const auto& [key, value] : rows.doubles)
        if (finiteDouble(key, value)) statements.push_back(doubleStatement(key, value));
    if (statements.empty()) return WriteResult::kWritten;
    return writeCycle(statements);
}

// ---------------------------------------------------------------------------------------------
// Reads: the whole table, or nothing when the file cannot be opened or read.
// ---------------------------------------------------------------------------------------------

template <typename Map, typename Read>
Map DataManager::selectAll(const char* statement, Read read) {
    Map result;
    sqlite3* db = openDB();
    if (!db) return result;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, statement, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return result;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(stmt, 0);
        int keyLength = sqlite3_column_bytes(stmt, 0);
        std::string k = key ? std::string(reinterpret_cast<const char*>(key), static_cast<size_t>(keyLength)) : "";
        result[k] = read(stmt);
    }
    if (rc != SQLITE_DONE) GAME_LOG(std::string("player data read failed: ") + sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

std::map<std::string, int> DataManager::selectIntDataList() {
    return selectAll<std::map<std::string, int>>("select key,value from intdata",
                                                 [](sqlite3_stmt* s) { return sqlite3_column_int(s, 1); });
}

std::map<std::string, std::string> DataManager::selectStringDataList() {
    return selectAll<std::map<std::string, std::string>>("select key,value from stringdata", [](sqlite3_stmt* s) {
        const unsigned char* text = sqlite3_column_text(s, 1);
        int length = sqlite3_column_bytes(s, 1);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length)) : std::string();
    });
}

std::map<std::string, bool> DataManager::selectBoolDataList() {
    // Any integer counts (non-zero is true); a value of another type (text, a real number, a
    // blob, null) was not written by the game: it is logged and left out, so its reader's
    // default applies (and is written back on the first read).
    const auto stored = selectAll<std::map<std::string, std::optional<bool>>>(
            "select key,value from booldata", [](sqlite3_stmt* s) -> std::optional<bool> {
                if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return std::nullopt;
                return sqlite3_column_int64(s, 1) != 0;
            });
    std::map<std::string, bool> result;
    for (const auto& [key, value] : stored) {
        if (value)
            result[key] = *value;
        else
            GAME_LOG("stored boolean \"" + key + "\" is not a whole number; its default applies");
    }
    return result;
}

std::map<std::string, double> DataManager::selectDoubleDataList() {
    return selectAll<std::map<std::string, double>>("select key,value from doubledata",
                                                    [](sqlite3_stmt* s) { return sqlite3_column_double(s, 1); });
}

// ---------------------------------------------------------------------------------------------
// Support
// ---------------------------------------------------------------------------------------------

bool DataManager::checkIntegrity(std::string* report) {
    std::string path = getDatabasePath();
    auto say = [&](const std::string& text) {
        if (report) *report = text;
    };
    if (!fileExists(path)) {
        say("no file " + path);
        return false;
    }
    std::string error;
    sqlite3* db = nullptr;
    OpenResult result = OpenResult::kFailed;
    for (int pageSize : kPageSizes) {
        result = tryOpen(path, pageSize, &db, &error);
        if (result != OpenResult::kUnreadable || passphrase_.empty()) break;
    }
    if (result != OpenResult::kOpen) {
        say(error);
        return false;
    }
    std::string text = integrityReport(db);
    bool sound = text == "ok";
    if (sound) {
        std::string missing;
        for (const char* table : kTableNames)
            if (!hasTable(db, table)) missing += std::string(missing.empty() ? "" : ", ") + table;
        if (!missing.empty()) {
            text = "missing tables: " + missing;
            sound = false;
        }
    }
    sqlite3_close(db);
    say(text);
    return sound;
}
