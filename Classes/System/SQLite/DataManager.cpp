#include "Classes/System/SQLite/DataManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include <rapidjson/document.h>
#include <sqlite3.h>

#include "Classes/System/Common/Common.h"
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

bool hasJournal(const std::string& path) {
    std::error_code ec;
    return std::filesystem::file_size(path + "-journal", ec) > 0 && !ec;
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

bool isUnreadableCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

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
    passphrase_ = fromEnvironment && *fromEnvironment ? fromEnvironment : kDefaultPassphrase;
}

void DataManager::setPassphrase(std::string passphrase) {
    passphrase_ = std::move(passphrase);
    pageSizes_.clear();
}

bool DataManager::usePassphraseFromSettingsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        GAME_LOG("settings file " + path + " cannot be read; the player data pass phrase stays as it was");
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
    // A wrong key or a damaged file shows only when a page is read: read the schema now.
    char* message = nullptr;
    rc = sqlite3_exec(db, "select count(*) from sqlite_master;", nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        *error = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        sqlite3_close(db);
        return isUnreadableCode(rc) ? OpenResult::kUnreadable : OpenResult::kFailed;
    }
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

    if (hasJournal(path) && !readableWithoutJournal(path, &error)) {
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

// The first time a process opens a file, SQLite's quick check runs over all of it: damage
// beyond the first page would otherwise surface only as failing reads and writes later.
sqlite3* DataManager::checkedOnce(const std::string& path, sqlite3* db) {
    if (!checkedFiles_.insert(path).second) return db;
    std::string problem;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "pragma quick_check;", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        const unsigned char* line = rc == SQLITE_ROW ? sqlite3_column_text(stmt, 0) : nullptr;
        std::string first = line ? reinterpret_cast<const char*>(line) : "";
        for (char& c : first)
            if (c == '\n' || c == '\r') c = ' ';  // one log line
        if (rc != SQLITE_ROW)
            problem = sqlite3_errmsg(db);
        else if (first != "ok")
            problem = "damaged: " + first;
    } else {
        problem = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    if (problem.empty()) return db;
    sqlite3_close(db);
    if (!recoverUnreadable_) {
        GAME_LOG("player data " + path + " cannot be read with the pass phrase (" + problem + ")");
        return nullptr;
    }
    return replaceUnreadable(path, problem);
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

// ---------------------------------------------------------------------------------------------
// Writes: open, key, BEGIN, statement, COMMIT, close; closing without COMMIT rolls back.
// ---------------------------------------------------------------------------------------------

void DataManager::writeCycle(char* statement) {
    if (!statement) {
        GAME_LOG("player data statement could not be built (out of memory)");
        return;
    }
    sqlite3* db = openDB();
    if (!db) {
        sqlite3_free(statement);
        return;
    }
    char* message = nullptr;
    if (sqlite3_exec(db, "BEGIN;", nullptr, nullptr, &message) == SQLITE_OK) {
        int rc = sqlite3_exec(db, statement, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            GAME_LOG(std::string("player data write failed: ") + (message ? message : sqlite3_errstr(rc)));
            sqlite3_free(message);
            message = nullptr;
        }
        if (sqlite3_exec(db, "COMMIT;", nullptr, nullptr, &message) != SQLITE_OK)
            GAME_LOG(std::string("player data commit failed: ") + (message ? message : ""));
    } else {
        GAME_LOG(std::string("player data transaction failed: ") + (message ? message : ""));
    }
    sqlite3_free(message);
    sqlite3_free(statement);
    sqlite3_close(db);
}

void DataManager::insertOrUpdateIntData(std::string key, int value) {
    writeCycle(sqlite3_mprintf("insert or replace into intdata(key,value) values(%Q,%d)", key.c_str(), value));
}

void DataManager::insertOrUpdateStringData(std::string key, std::string value) {
    writeCycle(
            sqlite3_mprintf("insert or replace into stringdata(key,value) values(%Q,%Q)", key.c_str(), value.c_str()));
}

void DataManager::insertOrUpdateBoolData(std::string key, bool value) {
    writeCycle(sqlite3_mprintf("insert or replace into booldata(key,value) values(%Q,%d)", key.c_str(), value ? 1 : 0));
}

void DataManager::insertOrUpdateDoubleData(std::string key, double value) {
    if (!std::isfinite(value)) {
        // Fixed notation has no text SQL reads back as infinity or NaN.
        GAME_LOG("player data double " + key + " is not a finite number; not written");
        return;
    }
    writeCycle(sqlite3_mprintf("insert or replace into doubledata(key,value) values(%Q,%f)", key.c_str(), value));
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
    sqlite3_stmt* stmt = nullptr;
    std::string text;
    bool sound = false;
    int rc = sqlite3_prepare_v2(db, "pragma integrity_check;", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const unsigned char* line = sqlite3_column_text(stmt, 0);
            if (!text.empty()) text += "\n";
            text += line ? reinterpret_cast<const char*>(line) : "";
        }
        sound = rc == SQLITE_DONE && text == "ok";
        if (rc != SQLITE_DONE) text += (text.empty() ? "" : "\n") + std::string(sqlite3_errmsg(db));
    } else {
        text = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    say(text);
    return sound;
}
