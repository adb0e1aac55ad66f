/*
 * Builds its SQL at run time from the field lists in the script table, so a script's fields decide
 * both its columns and how a body is stored. open() must succeed first: until then insert()
 * reports Failed, and count() and rows() come back as 0 and empty. The methods share one
 * connection and hold mutex_ for the whole call, which keeps the error text and last row id read
 * after a statement tied to that statement and not to another thread's.
 */
#include "apps/devserver/RecordStore.h"

#include <sqlite3.h>

namespace devserver {

namespace {

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// For the log script this gives "log" with id, received, "userId" TEXT and so on to "lgtime"
// INTEGER. NumberText fields become TEXT columns, so "007" keeps its zeros. IF NOT EXISTS leaves
// an existing table as it is, so a changed field list does not alter a database file made earlier.
std::string createStatement(const Script& script) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + quoted(script.table) +
                      " (id INTEGER PRIMARY KEY AUTOINCREMENT, received INTEGER NOT NULL";
    for (const Field& field : script.fields) {
        sql += ", " + quoted(field.name) + (field.kind == FieldKind::Integer ? " INTEGER" : " TEXT");
        // Compares the characters, not the pointers, since the two names are separate literals.
        // The null test comes first because log.js has no unique field.
        if (script.uniqueField && std::string(script.uniqueField) == field.name) sql += " UNIQUE";
    }
    return sql + ")";
}

}  // namespace

RecordStore::~RecordStore() {
    if (db_) sqlite3_close(db_);
}

bool RecordStore::open(const std::string& path, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    // SQLite usually hands back a handle even when opening fails. It carries the error text and
    // must still be closed, so the message is built before the close; closing a null handle does
    // nothing.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (error) *error = "cannot open database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // Waits up to 2000 ms for a lock held by another connection to the file before a statement
    // fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    for (const Script& script : allScripts()) {
        char* message = nullptr;
        if (sqlite3_exec(db_, createStatement(script).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            // The message is copied into the error text before sqlite3_free releases it.
            if (error) *error = "cannot create table " + std::string(script.table) + " in " + path + ": " + message;
            sqlite3_free(message);
            sqlite3_close(db_);
            db_ = nullptr;
            return false;
        }
    }
    return true;
}

RecordStore::InsertResult RecordStore::insert(const Script& script, const rapidjson::Value& body, long long received,
                                              long long* rowId, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!db_) {
        if (error) *error = "the database is not open";
        return InsertResult::Failed;
    }
    std::string columns = "received";
    std::string values = "?";
    for (const Field& field : script.fields) {
        columns += ", " + quoted(field.name);
        values += ", ?";
    }
    // Names go into the text, values only through placeholders. signup has nine fields, so its
    // statement has ten placeholders: received at 1 and the fields at 2 to 10, in list order.
    const std::string sql = "INSERT INTO " + quoted(script.table) + " (" + columns + ") VALUES (" + values + ")";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        if (error) *error = sqlite3_errmsg(db_);
        return InsertResult::Failed;
    }
    sqlite3_bind_int64(statement, 1, received);
    int index = 2;
    for (const Field& field : script.fields) {
        auto member = body.FindMember(field.name);
        if (member == body.MemberEnd() || member->value.IsNull()) {
            sqlite3_bind_null(statement, index);
        } else if (member->value.IsInt64()) {
            sqlite3_bind_int64(statement, index, member->value.GetInt64());
        } else if (member->value.IsString()) {
            // The explicit length keeps text whole even with a zero byte inside, and
            // SQLITE_TRANSIENT makes SQLite take its own copy.
            sqlite3_bind_text(statement, index, member->value.GetString(),
                              static_cast<int>(member->value.GetStringLength()), SQLITE_TRANSIENT);
        } else {
            // Values such as true or 1.5 end here; validateBody() refuses them for every field
            // kind.
            sqlite3_bind_null(statement, index);
        }
        ++index;
    }
    const int step = sqlite3_step(statement);
    const int extended = sqlite3_extended_errcode(db_);
    InsertResult result = InsertResult::Inserted;
    if (step != SQLITE_DONE) {
        // The plain result code is the same for all constraint failures; only the extended one
        // tells a repeated unique value, such as a second signup with the same userId, from the
        // rest.
        result = extended == SQLITE_CONSTRAINT_UNIQUE ? InsertResult::Duplicate : InsertResult::Failed;
        if (error) *error = sqlite3_errmsg(db_);
    } else if (rowId) {
        *rowId = sqlite3_last_insert_rowid(db_);
    }
    sqlite3_finalize(statement);
    return result;
}

long long RecordStore::count(const std::string& table) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!db_) return 0;
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT COUNT(*) FROM " + quoted(table);
    long long result = 0;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        result = sqlite3_column_int64(statement, 0);
    }
    // Also reached when the prepare failed; the statement is then null, finalizing it does
    // nothing, and the result stays 0.
    sqlite3_finalize(statement);
    return result;
}

std::vector<std::map<std::string, std::string>> RecordStore::rows(const std::string& table) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::map<std::string, std::string>> result;
    if (!db_) return result;
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT * FROM " + quoted(table) + " ORDER BY id";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return result;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::map<std::string, std::string> row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            // SQLite converts integers to text here, and a NULL column becomes an empty text, so
            // the two cannot be told apart in the result.
            row[sqlite3_column_name(statement, i)] = text ? reinterpret_cast<const char*>(text) : "";
        }
        result.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return result;
}

}  // namespace devserver
