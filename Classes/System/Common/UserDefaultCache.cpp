/*
 * Holds the player's values in one map per type and passes each change on to the database. loadSql
 * runs first: it creates tables where needed, migrates the legacy documents through the ordinary
 * setters and then fills the maps from the file. After that, a read of an unknown key asks the
 * legacy store and saves the answer like a set. All changes go map first, then write, which uses
 * behind_ to choose between storing one value and storing everything.
 */
#include "Classes/System/Common/UserDefaultCache.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "Classes/System/Common/Common.h"
#include "Classes/System/SQLite/DataManager.h"
#include "engine/base/DocumentDepth.h"
#include "engine/platform/UserDefault.h"

namespace {

constexpr const char* kCreatedKey = "createDB";

engine::UserDefault* legacy() { return engine::UserDefault::getInstance(); }

enum class DocumentType { kInt, kString, kBool, kDouble };

}  // namespace

UserDefaultCache* UserDefaultCache::getInstance() {
    static UserDefaultCache instance;
    return &instance;
}

UserDefaultCache::UserDefaultCache() {
    // The instance is a function-local static, so this single registration serves the whole
    // process.
    DataManager::getInstance()->setRecoveryListener([this] { rewriteAll(); });
}

// Clears memory only: the database file, the legacy store and the recovery listener stay as they
// are.
void UserDefaultCache::resetForTests() {
    intMap_.clear();
    stringMap_.clear();
    boolMap_.clear();
    doubleMap_.clear();
    loaded_ = false;
    behind_ = false;
}

void UserDefaultCache::rewriteAll() {
    // Until loadSql has finished, the maps do not stand for the player's full data and must not be
    // written out as if they did.
    if (loaded_) writeWhole();
}

void UserDefaultCache::writeWhole() {
    DataManager::Rows rows{intMap_, stringMap_, boolMap_, doubleMap_};
    bool wasBehind = behind_;
    // Sets the flag directly instead of going through afterWrite, so one whole write cannot start
    // another.
    behind_ = DataManager::getInstance()->insertOrUpdateRows(rows) == DataManager::WriteResult::kFailed;
    if (wasBehind && !behind_) GAME_LOG("player data: the file holds every value again after failed writes");
}

void UserDefaultCache::afterWrite(DataManager::WriteResult result) {
    if (result == DataManager::WriteResult::kFailed) {
        // Logs only when the state changes, so a disk that stays full does not fill the log.
        if (!behind_) GAME_LOG("player data: a write failed; the next write stores every value held in memory");
        behind_ = true;
    } else if (result == DataManager::WriteResult::kTablesRecreated) {
        // New tables lack all values written earlier, and the single value just written would not
        // bring them back.
        writeWhole();
    }
}

// One value to the file: alone, or with everything else when the file is behind.
template <typename Write>
void UserDefaultCache::write(Write single) {
    // Callers must update their map before calling this: the whole write takes its values from the
    // maps and never runs `single`.
    if (behind_)
        writeWhole();
    else
        afterWrite(single(DataManager::getInstance()));
}

// ---------------------------------------------------------------------------------------------
// Loading and migration
// ---------------------------------------------------------------------------------------------

void UserDefaultCache::loadSql() {
    if (!legacy()->getBoolForKey(kCreatedKey, false)) {
        DataManager::getInstance()->createTable();
        loadJson();
        // Set only after the migration, so a start that is interrupted halfway migrates again next
        // time. Repeating is possible because the setters insert or update.
        legacy()->setBoolForKey(kCreatedKey, true);
    } else if (DataManager::getInstance()->createMissingTables()) {
        // The legacy store says the tables were made, but the file lacks them (deleted,
        // emptied): they are made now and the legacy documents migrated again, the only
        // copy of the player's data left.
        GAME_LOG("player data " + DataManager::getInstance()->getDatabasePath() +
                 " had no tables; created them and migrated the legacy store again");
        loadJson();
    }
    DataManager* data = DataManager::getInstance();
    // Replaces what the migration put into the maps with the file's contents, which may also
    // include rows no legacy document mentions.
    intMap_ = data->selectIntDataList();
    stringMap_ = data->selectStringDataList();
    boolMap_ = data->selectBoolDataList();
    doubleMap_ = data->selectDoubleDataList();
    // Comes last, because from here on getters trust the maps and save defaults for missing keys.
    loaded_ = true;
}

// Each document supplies the keys of one type to move. Values are read from legacy() directly,
// since this class's own getters return only defaults until loading is done.
void UserDefaultCache::loadJson() {
    static const std::pair<const char*, DocumentType> documents[] = {
            {"int_json", DocumentType::kInt},
            {"string_json", DocumentType::kString},
            {"bool_json", DocumentType::kBool},
            {"double_json", DocumentType::kDouble},
    };
    for (const auto& [documentKey, type] : documents) {
        std::string text = legacy()->getStringForKey(documentKey, "");
        if (text.empty()) continue;

        // The document may be stored plain or compressed; either form nested past the limit
        // is skipped as unreadable.
        if (!engine::jsonDepthWithin(text)) {
            GAME_LOG(sret("%s is nested deeper than %d levels; skipped", documentKey, engine::kMaxDocumentDepth));
            continue;
        }
        rapidjson::Document doc;
        // The parser recurses once per nesting level, which is why the depth is checked before it
        // runs.
        doc.Parse(text.c_str(), text.size());
        if (doc.HasParseError()) {
            if (type == DocumentType::kInt)
                GAME_LOG(sret("parse error!! %d", static_cast<int>(doc.GetParseError())));
            else
                GAME_LOG("parse error!!");
            // Text that is not JSON is tried as Base64 of gzip data. If that fails too, decode64
            // gives an empty string, which does not parse either, and the document is skipped.
            std::string decoded = decode64(text);
            // The encoded text says nothing about the nesting inside it, so the decoded text needs
            // its own check.
            if (!engine::jsonDepthWithin(decoded)) {
                GAME_LOG(sret("decoded %s is nested deeper than %d levels; skipped", documentKey,
                              engine::kMaxDocumentDepth));
                continue;
            }
            doc.Parse(decoded.c_str(), decoded.size());
            if (doc.HasParseError()) {
                GAME_LOG(sret("decode parse error!! %d", static_cast<int>(doc.GetParseError())));
                continue;
            }
        }
        // Valid JSON may still be an array or a bare number, and member iteration is allowed on
        // objects only.
        if (!doc.IsObject()) {
            GAME_LOG("invalid!");
            continue;
        }

        for (auto member = doc.MemberBegin(); member != doc.MemberEnd(); ++member) {
            // Built with the explicit length, so an escaped zero character does not cut the key
            // short.
            std::string key(member->name.GetString(), member->name.GetStringLength());
            const rapidjson::Value& value = member->value;
            switch (type) {
                case DocumentType::kInt:
                    // Rejects 3000000000 as well as 1.5. The break leaves the switch only, so the
                    // document's other members are still migrated.
                    if (!value.IsInt()) {
                        GAME_LOG("migrated " + key + " is not a 32-bit integer; skipped");
                        break;
                    }
                    // The document's value serves as the default: if it says 5 while the legacy
                    // store holds 8 under the key itself, 8 is migrated.
                    setIntegerForKey(key, legacy()->getIntegerForKey(key.c_str(), value.GetInt()));
                    break;
                case DocumentType::kString:
                    if (!value.IsString()) {
                        GAME_LOG("migrated " + key + " is not a string; skipped");
                        break;
                    }
                    setStringForKey(key, legacy()->getStringForKey(
                                                 key.c_str(), std::string(value.GetString(), value.GetStringLength())));
                    break;
                case DocumentType::kBool:
                    // There is no type check here: anything but a JSON true counts as false.
                    setBoolForKey(key, legacy()->getBoolForKey(key.c_str(), value.IsTrue()));
                    break;
                case DocumentType::kDouble:
                    // Integers pass as well; GetDouble turns 3 into 3.0.
                    if (!value.IsNumber()) {
                        GAME_LOG("migrated " + key + " is not a number; skipped");
                        break;
                    }
                    setDoubleForKey(key, legacy()->getDoubleForKey(key.c_str(), value.GetDouble()));
                    break;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Getters and setters
// ---------------------------------------------------------------------------------------------

int UserDefaultCache::getIntegerForKey(std::string key, int defaultValue) {
    // Returns without touching map or file, so a default asked for too early is not saved as the
    // player's value.
    if (!loaded_) return defaultValue;
    auto it = intMap_.find(key);
    if (it != intMap_.end()) return it->second;
    // The result is saved even when it is just the default, so the first default sticks: asking
    // with 1 and later with 5 gives 1 both times.
    int value = legacy()->getIntegerForKey(key.c_str(), defaultValue);
    intMap_[key] = value;
    write([&](DataManager* data) { return data->insertOrUpdateIntData(key, value); });
    return value;
}

void UserDefaultCache::setIntegerForKey(std::string key, int value) {
    // Does not test loaded_, because the migration stores its values through the setters before
    // loading is complete.
    intMap_[key] = value;
    write([&](DataManager* data) { return data->insertOrUpdateIntData(key, value); });
}

std::string UserDefaultCache::getStringForKey(std::string key, std::string defaultValue) {
    if (!loaded_) return defaultValue;
    auto it = stringMap_.find(key);
    if (it != stringMap_.end()) return it->second;
    // An empty default is saved as well, so a key's presence does not mean it has content; callers
    // must test for an empty string.
    std::string value = legacy()->getStringForKey(key.c_str(), defaultValue);
    stringMap_[key] = value;
    write([&](DataManager* data) { return data->insertOrUpdateStringData(key, value); });
    return value;
}

void UserDefaultCache::setStringForKey(std::string key, std::string value) {
    stringMap_[key] = value;
    write([&](DataManager* data) { return data->insertOrUpdateStringData(key, value); });
}

bool UserDefaultCache::getBoolForKey(std::string key, bool defaultValue) {
    if (!loaded_) return defaultValue;
    auto it = boolMap_.find(key);
    if (it != boolMap_.end()) return it->second;
    bool value = legacy()->getBoolForKey(key.c_str(), defaultValue);
    boolMap_[key] = value;
    write([&](DataManager* data) { return data->insertOrUpdateBoolData(key, value); });
    return value;
}

void UserDefaultCache::setBoolForKey(std::string key, bool value) {
    boolMap_[key] = value;
    write([&](DataManager* data) { return data->insertOrUpdateBoolData(key, value); });
}

// With no getter, a double reaches the maps from the legacy store only through the bulk migration.
void UserDefaultCache::setDoubleForKey(std::string key, double value) {
    doubleMap_[key] = value;
    write([&](DataManager* data) { return data->insertOrUpdateDoubleData(key, value); });
}

void UserDefaultCache::setStringsForKeys(const std::map<std::string, std::string>& values) {
    DataManager::Rows rows;
    // All keys enter the map before the one write, so they also travel together when the file is
    // behind and everything is stored instead.
    for (const auto& [key, value] : values) stringMap_[key] = value;
    rows.strings = values;
    write([&](DataManager* data) { return data->insertOrUpdateRows(rows); });
}
