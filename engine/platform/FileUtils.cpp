/*
 * Finds, reads and replaces files, with one shared object holding the resource root, the search
 * paths, the writable directory and a cache of look-ups. Reads by name go through
 * fullPathForFilename, which tries the search paths and then the root, and end in readFile, which
 * takes a path as it stands. Calls that create, replace, rename or remove files drop the cache,
 * because a remembered answer, even a remembered miss, may no longer hold. The mutex guards the
 * members and is not recursive, so no method calls another locking one while holding it.
 */
#include "engine/platform/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {
namespace {

// An empty path stays empty instead of turning into "/", which would name the root of the file
// system.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool isRegularFile(const std::string& path) {
    // The error_code form makes a failed check count as "not a regular file" instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The folder holding the program's "res" folder: searched upwards from the program's
// own folder, so both an installed tree and a build folder inside the source tree work.
std::string defaultResourceRoot() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    fs::path dir = ec ? fs::current_path(ec) : exe.parent_path();
    for (fs::path at = dir; !at.empty(); at = at.parent_path()) {
        if (fs::is_directory(at / "res", ec)) return withSlash(at.string());
        // The parent of "/" is "/" again, so without this stop the walk would never end.
        if (at == at.root_path()) break;
    }
    return withSlash(fs::current_path(ec).string());
}

std::string defaultWritablePath() {
    // A variable that is set but empty counts as unset here and below; otherwise the data would
    // land directly under "/".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return withSlash(std::string(xdg) + "/pigfarm");
    if (const char* home = std::getenv("HOME"); home && *home)
        return withSlash(std::string(home) + "/.local/share/pigfarm");
    return "./pigfarm-data/";
}

// Opens for appending; a file this call creates gets mode 0600 exactly (the umask could
// only take bits away, and one that drops the owner's bits is overridden).
// `created` tells whether the file was made by this call.
int openPrivate(const std::string& fullPath, bool& created) {
    // With O_EXCL the open fails if the file exists, so success proves that this call made it,
    // with no gap between a check and the creation.
    int fd = ::open(fullPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    created = fd >= 0;
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        return fd;
    }
    // Only "already exists" leads to the second open. That one has no O_CREAT, so a file removed
    // in between gives -1 instead of a new file with another mode.
    if (errno != EEXIST) return -1;
    return ::open(fullPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
}

bool writeAtomically(const char* data, size_t size, const std::string& fullPath) {
    if (fullPath.empty()) return false;
    // The temporary sits in the target's own folder because rename replaces a file in one step
    // only within one file system.
    std::string temp = fullPath + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t written = 0;
    while (written < size) {
        ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        // write may take fewer bytes than asked, so the loop goes on from the first byte not yet
        // written.
        written += static_cast<size_t>(n);
    }
    // The sync has to come before the rename, or a crash could leave the final name pointing at
    // content that never reached the disk.
    bool ok = ::fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is released even when the sync
    // failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), fullPath.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() : resourceRoot_(defaultResourceRoot()), writablePath_(defaultWritablePath()) {}

void FileUtils::setResourceRoot(const std::string& root) {
    std::error_code ec;
    std::string absolute = isAbsolute(root) ? root : (fs::current_path(ec) / root).string();
    std::lock_guard<std::mutex> lock(mutex_);
    resourceRoot_ = withSlash(absolute);
    found_.clear();
}

std::string FileUtils::getResourceRoot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return resourceRoot_;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_ = paths;
    found_.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

// Reads resourceRoot_ without locking, so the caller must hold mutex_.
std::string FileUtils::resolveRelative(const std::string& path) const {
    return isAbsolute(path) ? path : resourceRoot_ + path;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    // Absolute names bypass the cache and are checked on disk at each call.
    if (isAbsolute(name)) return isRegularFile(name) ? name : "";
    std::lock_guard<std::mutex> lock(mutex_);
    // Screens built from layouts ask for the same pictures again and again: the answer is
    // kept until this object changes a file or a place it looks in.
    auto known = found_.find(name);
    if (known != found_.end()) return known->second;
    std::string path;
    for (const std::string& searchPath : searchPaths_) {
        // With root "/app/", search path "res" and name "a.png" this gives "/app/res/a.png"; an
        // absolute search path leaves the root out.
        std::string candidate = withSlash(resolveRelative(searchPath)) + name;
        if (isRegularFile(candidate)) {
            path = candidate;
            break;
        }
    }
    if (path.empty() && isRegularFile(resourceRoot_ + name)) path = resourceRoot_ + name;
    // Misses are stored too, as "". A file that other code then creates stays unfound until the
    // cache is cleared.
    found_.emplace(name, path);
    return path;
}

void FileUtils::forgetFoundFiles() const {
    std::lock_guard<std::mutex> lock(mutex_);
    found_.clear();
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::string full;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        full = resolveRelative(path);
    }
    std::error_code ec;
    return fs::is_directory(full, ec);
}

bool FileUtils::readFile(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    // A directory can be opened read-only, so the type needs its own check. Asking the descriptor
    // rather than the path ensures that the file checked is the file read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        ::close(fd);
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ::close(fd);
            // Drops what was read before the error, so a failed read never hands back part of a
            // file.
            text.clear();
            return false;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// An empty result can mean a missing, an unreadable or an empty file; readFile tells these apart.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return "";
    std::string text, error;
    return readFile(path, text, error) ? text : std::string();
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string text = getStringFromFile(name);
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    forgetFoundFiles();
    return writeAtomically(data.data(), data.size(), fullPath);
}

bool FileUtils::createPrivateFile(const std::string& fullPath) const {
    bool created = false;
    int fd = openPrivate(fullPath, created);
    if (created) forgetFoundFiles();
    return fd >= 0 && ::close(fd) == 0;
}

bool FileUtils::appendToPrivateFile(const std::string& text, const std::string& fullPath) const {
    // Appending to a file that is there changes no look-up; only a new file does.
    bool created = false;
    int fd = openPrivate(fullPath, created);
    if (created) forgetFoundFiles();
    if (fd < 0) return false;
    size_t written = 0;
    // A write error partway leaves the part already appended in the file, and the size comparison
    // at the end then makes the result false.
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    return ::close(fd) == 0 && written == text.size();
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const {
    forgetFoundFiles();
    return writeAtomically(reinterpret_cast<const char*>(data.data()), data.size(), fullPath);
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        path = writablePath_;
    }
    createDirectory(path);
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::error_code ec;
    std::string absolute = isAbsolute(path) ? path : (fs::current_path(ec) / path).string();
    absolute = withSlash(absolute);
    createDirectory(absolute);
    std::lock_guard<std::mutex> lock(mutex_);
    writablePath_ = absolute;
    found_.clear();
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    fs::create_directories(path, ec);
    // The outcome is judged by looking again, since create_directories also reports false when the
    // directory was already there, for instance made meanwhile by another process.
    return fs::is_directory(path, ec);
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    forgetFoundFiles();
    return ::unlink(fullPath.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& oldFullPath, const std::string& newFullPath) const {
    forgetFoundFiles();
    return ::rename(oldFullPath.c_str(), newFullPath.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& path, const std::string& oldName, const std::string& newName) const {
    std::string folder = withSlash(path);
    return renameFile(folder + oldName, folder + newName);
}

}  // namespace engine
