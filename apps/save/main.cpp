// pigfarm-save: the player database from the command line.
//
//   pigfarm-save [--data-dir DIR] [--settings FILE] dump
//   pigfarm-save [--data-dir DIR] [--settings FILE] get TYPE KEY
//   pigfarm-save [--data-dir DIR] [--settings FILE] set TYPE KEY VALUE
//   pigfarm-save [--data-dir DIR] [--settings FILE] check
//
// TYPE is int, string, bool or double. dump prints one row per line as
// TYPE<TAB>KEY<TAB>VALUE, with backslash, tab, newline and carriage return in keys and
// values written as \\, \t, \n and \r. The pass phrase is the game's setting: the
// settings file's "db_passphrase", else PIGFARM_DB_PASSPHRASE, else the built-in one.
// The tool never moves or replaces a file it cannot read; it reports it and fails.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "Classes/System/SQLite/DataManager.h"
#include "engine/platform/FileUtils.h"

namespace {

// Exit status for a bad command line, an unreadable settings file or a pass phrase problem; other
// failures give 1.
constexpr int kUsageError = 2;

// The option list: on standard output for --help, on standard error (exit code 2) after a
// command line that does not parse.
int usage(FILE* out = stderr) {
    std::fprintf(out,
                 "usage: pigfarm-save [--data-dir DIR] [--settings FILE] COMMAND\n"
                 "  dump                   every row as TYPE<TAB>KEY<TAB>VALUE\n"
                 "  get TYPE KEY           one value\n"
                 "  set TYPE KEY VALUE     write one value\n"
                 "  check                  integrity check; exit status 0 only for a sound file\n"
                 "  --help                 this list\n"
                 "TYPE: int, string, bool, double\n");
    return out == stderr ? kUsageError : 0;
}

// Keeps a dumped row on one line with tabs only between its columns. The backslash is doubled so
// the result can be turned back without doubt: a real tab becomes \t, while a backslash followed
// by the letter t becomes \\t.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// %f writes no exponent, so the largest double needs 309 digits before the point; with sign, point
// and six decimals that is 317 characters, well within the buffer. 0.1 gives "0.100000".
std::string formatDouble(double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", value);  // the six decimals the file keeps
    return buffer;
}

// Leaves out unchanged when it returns false, as the other two parsers do.
bool parseInt(const std::string& text, int& out) {
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // Parsing in the wider type lets the range test work: 2147483648 fits a long long and is
    // refused here instead of being cut down by the cast.
    if (text.empty() || errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

// The return value says whether the text was understood, and out carries the value. Each return
// uses the comma operator to assign out first and then yield true, so "false" gives out = false
// and a result of true.
bool parseBool(const std::string& text, bool& out) {
    if (text == "true" || text == "1") return out = true, true;
    if (text == "false" || text == "0") return out = false, true;
    return false;
}

bool parseDouble(const std::string& text, double& out) {
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // errno catches numbers out of range, such as 1e999. strtod also reads "inf" and "nan" without
    // an error, so isfinite has to turn those away.
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Opens once to make sure the pass phrase reads the file; the error is already logged.
bool readable() {
    sqlite3* db = DataManager::getInstance()->openDB();
    if (!db) return false;
    sqlite3_close(db);
    return true;
}

// True only when all four tables exist. A failed open or query also gives false, as count then
// stays 0.
bool hasTables() {
    sqlite3* db = DataManager::getInstance()->openDB();
    if (!db) return false;
    sqlite3_stmt* stmt = nullptr;
    int count = 0;
    if (sqlite3_prepare_v2(db,
                           "select count(*) from sqlite_master where type='table' and name in "
                           "('intdata','stringdata','booldata','doubledata');",
                           -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int(stmt, 0);
    // Comes before the close because sqlite3_close refuses to close a connection that still has a
    // statement.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count == 4;
}

// Prints the types in a fixed order: int, string, bool, double. Keys are escaped for every type,
// but values only for strings, since the others cannot contain a tab or line break. The result is
// 0 even when nothing is printed, so main has to rule out an unreadable file beforehand.
int dump() {
    DataManager* data = DataManager::getInstance();
    for (const auto& [key, value] : data->selectIntDataList()) std::printf("int\t%s\t%d\n", escape(key).c_str(), value);
    for (const auto& [key, value] : data->selectStringDataList())
        std::printf("string\t%s\t%s\n", escape(key).c_str(), escape(value).c_str());
    for (const auto& [key, value] : data->selectBoolDataList())
        std::printf("bool\t%s\t%s\n", escape(key).c_str(), value ? "true" : "false");
    for (const auto& [key, value] : data->selectDoubleDataList())
        std::printf("double\t%s\t%s\n", escape(key).c_str(), formatDouble(value).c_str());
    return 0;
}

// Shared by the four types: map is one type's full list and print knows how to write its value. A
// missing key goes to standard error with status 1, so standard output stays empty and a script
// can tell it from an empty string value.
template <typename Map, typename Print>
int printOne(const Map& map, const std::string& key, Print print) {
    auto it = map.find(key);
    if (it == map.end()) {
        std::fprintf(stderr, "pigfarm-save: no such key: %s\n", key.c_str());
        return 1;
    }
    print(it->second);
    return 0;
}

// Looks only among the keys of the given type. A string is written as it is, without dump's
// escaping, so a value with a line break takes more than one line. An unknown type ends in the
// usage text and status 2.
int get(const std::string& type, const std::string& key) {
    DataManager* data = DataManager::getInstance();
    if (type == "int") return printOne(data->selectIntDataList(), key, [](int v) { std::printf("%d\n", v); });
    if (type == "string")
        return printOne(data->selectStringDataList(), key,
                        [](const std::string& v) { std::printf("%s\n", v.c_str()); });
    if (type == "bool")
        return printOne(data->selectBoolDataList(), key, [](bool v) { std::printf("%s\n", v ? "true" : "false"); });
    if (type == "double")
        return printOne(data->selectDoubleDataList(), key,
                        [](double v) { std::printf("%s\n", formatDouble(v).c_str()); });
    return usage();
}

// Writes through DataManager and then reads the type's list back, because the insert calls are not
// asked for a result; the exit status rests on what was read.
int set(const std::string& type, const std::string& key, const std::string& text) {
    DataManager* data = DataManager::getInstance();
    // Lets set start from a database that has no tables yet, or only some of the four.
    if (!hasTables()) data->createTable();
    bool stored = false;
    if (type == "int") {
        int value;
        // The comma operator prints the message and then returns 1, so nothing is written for text
        // that does not parse.
        if (!parseInt(text, value))
            return std::fprintf(stderr, "pigfarm-save: not a 32-bit integer: %s\n", text.c_str()), 1;
        data->insertOrUpdateIntData(key, value);
        auto map = data->selectIntDataList();
        // count() has to come first: map[key] on a missing key would add it with the value 0, and
        // a failed write of 0 would then look stored.
        stored = map.count(key) && map[key] == value;
    } else if (type == "string") {
        data->insertOrUpdateStringData(key, text);
        auto map = data->selectStringDataList();
        stored = map.count(key) && map[key] == text;
    } else if (type == "bool") {
        bool value;
        if (!parseBool(text, value))
            return std::fprintf(stderr, "pigfarm-save: not true, false, 1 or 0: %s\n", text.c_str()), 1;
        data->insertOrUpdateBoolData(key, value);
        auto map = data->selectBoolDataList();
        stored = map.count(key) && map[key] == value;
    } else if (type == "double") {
        double value;
        if (!parseDouble(text, value))
            return std::fprintf(stderr, "pigfarm-save: not a finite number: %s\n", text.c_str()), 1;
        data->insertOrUpdateDoubleData(key, value);
        // Looks for the key and does not compare values. An equality test like those above would
        // turn down 0.1234567 if it reads back with six decimals as 0.123457.
        stored = data->selectDoubleDataList().count(key) > 0;
    } else {
        return usage();
    }
    if (!stored) {
        std::fprintf(stderr, "pigfarm-save: the value could not be written\n");
        return 1;
    }
    return 0;
}

// Prints the report whatever the outcome; scripts should go by the exit status.
int check() {
    std::string report;
    bool sound = DataManager::getInstance()->checkIntegrity(&report);
    std::printf("%s\n", report.c_str());
    return sound ? 0 : 1;
}

}  // namespace

// Works in a fixed order: parse the command line, set the data directory and pass phrase, make
// sure there is a file to work on, then run the command. The settings on DataManager must be in
// place before the first call that opens the database.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string dataDir, settings;
    size_t i = 0;
    // Options end at the first argument that does not begin with "--", and what follows is taken
    // as it stands. In "set int coins -5" the -5 is therefore a value.
    for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
        if (args[i] == "--help") return usage(stdout);
        // An option in last place has no value to take, fails these tests and falls through to the
        // usage text.
        if (args[i] == "--data-dir" && i + 1 < args.size())
            dataDir = args[++i];
        else if (args[i] == "--settings" && i + 1 < args.size())
            settings = args[++i];
        else
            return usage();
    }
    std::vector<std::string> command(args.begin() + static_cast<long>(i), args.end());
    if (command.empty()) return usage();
    const std::string& name = command[0];
    // The sizes include the command name itself, so set with TYPE, KEY and VALUE makes 4. The
    // indexing of command at the end of main relies on this check.
    bool known = (name == "dump" && command.size() == 1) || (name == "check" && command.size() == 1) ||
                 (name == "get" && command.size() == 3) || (name == "set" && command.size() == 4);
    if (!known) return usage();

    if (!settings.empty()) {
        std::string text, why;
        // Reads the file only to report a clear reason when that fails; the text is not used, and
        // DataManager is given the path further down.
        if (!engine::FileUtils::readFile(settings, text, why)) {
            std::fprintf(stderr, "pigfarm-save: settings file \"%s\" cannot be read: %s\n", settings.c_str(),
                         why.c_str());
            return kUsageError;
        }
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!dataDir.empty()) {
        // Only set may name a directory that does not exist, since the other commands need data
        // that is already there.
        if (!std::filesystem::is_directory(dataDir) && name != "set") {
            std::fprintf(stderr, "pigfarm-save: no data directory %s\n", dataDir.c_str());
            return 1;
        }
        files->setWritablePath(dataDir);
    }
    DataManager* data = DataManager::getInstance();
    // Has to come before the first open, which happens in check(), readable() or one of the
    // commands.
    data->setRecoverUnreadable(false);
    if (!settings.empty() && !data->usePassphraseFromSettingsFile(settings)) return 1;
    // An empty text means there is no problem with the pass phrase.
    if (std::string problem = data->passphraseProblem(); !problem.empty()) {
        std::fprintf(stderr, "pigfarm-save: %s\n", problem.c_str());
        return kUsageError;
    }

    std::string path = data->getDatabasePath();
    // The path is asked for after setWritablePath(), so --data-dir counts. set goes on without a
    // file, as it can create the tables itself.
    if (name != "set" && !std::filesystem::exists(path)) {
        std::fprintf(stderr, "pigfarm-save: no player data at %s\n", path.c_str());
        return 1;
    }
    // Runs ahead of the readable() test, so a file that cannot be opened still reaches
    // checkIntegrity() and its report.
    if (name == "check") return check();
    // Stops an unreadable file here; dump() would otherwise end with status 0, and get() could
    // only say that the key is missing.
    if (!readable()) return 1;
    if (name == "dump") return dump();
    if (name == "get") return get(command[1], command[2]);
    return set(command[1], command[2], command[3]);
}
