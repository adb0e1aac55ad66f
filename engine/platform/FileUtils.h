#pragma once
// File access for the whole program: named files are found through an ordered list of
// search paths under a resource root, and player data lives in one writable directory.
// Missing files are not logged here; the caller knows what a missing file means.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // The folder relative search paths and relative names resolve against. Default: the
    // first folder at or above the program's own folder that holds a "res" folder.
    void setResourceRoot(const std::string& root);
    std::string getResourceRoot() const;

    // Replaces the search paths; a relative entry resolves against the resource root.
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;

    // The first existing regular file named `name` in search-path order; an absolute
    // path, or a path relative to the resource root, is taken as it is. Empty when missing.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Drops the remembered answers of fullPathForFilename: for files another part of the
    // program (or another program) made or removed in the places searched.
    void forgetFoundFiles() const;
    bool isDirectoryExist(const std::string& path) const;

    // Reads the whole file at `path` (taken as it is) into `text`. False, with the reason in
    // `error`, for a missing file, a directory or any other file that cannot be read; never
    // throws.
    static bool readFile(const std::string& path, std::string& text, std::string& error);

    // Whole-file reads of a name resolved as above; empty when missing or unreadable.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;

    // Replaces the file at fullPath: written to a temporary beside it, synced and renamed
    // over it, so a crash leaves either the old or the new content. False on failure.
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const;

    // Files of the player alone (logs, cookies): created readable and writable by the owner
    // only (0600), whatever the process's umask. A file that exists keeps its mode.
    // createPrivateFile makes an empty one when missing; appendToPrivateFile adds `text`.
    bool createPrivateFile(const std::string& fullPath) const;
    bool appendToPrivateFile(const std::string& text, const std::string& fullPath) const;

    // The directory player data is kept in, ending with '/'; created if missing.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    bool createDirectory(const std::string& path) const;
    bool removeFile(const std::string& fullPath) const;
    bool renameFile(const std::string& oldFullPath, const std::string& newFullPath) const;
    // Renames `oldName` to `newName`, both inside the folder `path`.
    bool renameFile(const std::string& path, const std::string& oldName, const std::string& newName) const;

private:
    FileUtils();
    std::string resolveRelative(const std::string& path) const;

    mutable std::mutex mutex_;
    // What fullPathForFilename found for each relative name ("" for nothing), until a file
    // is written, created, renamed or removed here or the places searched change.
    mutable std::unordered_map<std::string, std::string> found_;
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace engine
