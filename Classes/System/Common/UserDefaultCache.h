#pragma once
// All player data while the game runs: four ordered maps (integer, string, boolean and
// double values by key) mirrored in the tables of the player database. Every setter
// updates its map and writes the file before it returns; getters read the maps only.
// Until loadSql has run, every getter returns its caller's default.
//
// A write that fails (a full disk) leaves the map updated and makes the next write store
// every value in memory, so the file catches up as soon as it can be written again; a
// write that finds the tables gone stores everything at once the same way.
//
// Data of an older installation lives in the engine's stored settings (the legacy store):
// it moves over in bulk when the database is first created, and key by key whenever a
// key the maps do not hold is read.
#include <map>
#include <string>

#include "Classes/System/SQLite/DataManager.h"

class UserDefaultCache {
public:
    static UserDefaultCache* getInstance();

    // Creates the tables and migrates on the first start (legacy "createDB" false), then
    // loads all four maps from the file and marks the store loaded.
    void loadSql();
    // Bulk migration of the legacy JSON documents; called by loadSql only.
    void loadJson();

    int getIntegerForKey(std::string key, int defaultValue);
    void setIntegerForKey(std::string key, int value);
    std::string getStringForKey(std::string key, std::string defaultValue);
    void setStringForKey(std::string key, std::string value);
    bool getBoolForKey(std::string key, bool defaultValue);
    void setBoolForKey(std::string key, bool value);
    // Doubles are only written and loaded; nothing in the game reads them back.
    void setDoubleForKey(std::string key, double value);
    // Several strings that must change together (coins and stock at a shipment): in the
    // maps and in the file in one transaction.
    void setStringsForKeys(const std::map<std::string, std::string>& values);

    bool isLoaded() const { return loaded_; }

    // Back to the state at program start (empty maps, not loaded), for tests that play
    // several starts in one process.
    void resetForTests();

private:
    UserDefaultCache();
    // Writes every value in memory into a fresh database that replaced an unreadable one.
    void rewriteAll();
    // Every value in memory in one transaction; remembers whether it failed.
    void writeWhole();
    // Follows up a write: a failure makes the next write store everything, lost tables
    // make this one do it.
    void afterWrite(DataManager::WriteResult result);
    template <typename Write>
    void write(Write single);

    std::map<std::string, int> intMap_;
    std::map<std::string, std::string> stringMap_;
    std::map<std::string, bool> boolMap_;
    std::map<std::string, double> doubleMap_;
    bool loaded_ = false;
    // A write failed since the file last received everything.
    bool behind_ = false;
};
