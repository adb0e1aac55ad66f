#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "apps/devserver/Scripts.h"

struct sqlite3;

namespace devserver {

// The dev server's records: one SQLite table per script, one column per body member.
// Safe to use from the server's request threads.
class RecordStore {
public:
    enum class InsertResult { Inserted, Duplicate, Failed };

    RecordStore() = default;
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Opens (creating when missing) the database and the tables of every script.
    bool open(const std::string& path, std::string* error);

    // Stores one validated body; the received time is the server's clock.
    InsertResult insert(const Script& script, const rapidjson::Value& body, long long received, long long* rowId,
                        std::string* error);

    long long count(const std::string& table);
    // Every record of the table, oldest first, as column name to text.
    std::vector<std::map<std::string, std::string>> rows(const std::string& table);

private:
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace devserver
