#pragma once
// Runs the built game and save tool on a data folder of its own, the way a player's device
// would hold it: a save prepared with pigfarm-save, the settings document of an earlier
// start, every server on a closed port (no test depends on a server that happens to run).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/ChildProcess.h"

namespace store_test {

struct Outcome {
    int status = -1;  // exit code, or 128 + the signal that ended it
    std::string output;
};

inline int exitStatus(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : -1;
}

// A command line through the shell, standard output and error together.
inline Outcome runCommand(const std::string& command) {
    testsupport::ChildProcess child = testsupport::ChildProcess::start({"/bin/sh", "-c", command});
    if (!child.started()) return {};
    Outcome result;
    result.output = child.readAll();
    child.wait();
    result.status = exitStatus(child.waitStatus());
    return result;
}

class GameRun {
public:
    explicit GameRun(std::filesystem::path data) : data_(std::move(data)) {
        std::filesystem::create_directories(data_);
        std::ofstream(data_ / "init.json") << "{}";
        std::ofstream(settings()) << R"({"game_server": {"scheme": "https", "host": "127.0.0.1", "port": 1},)"
                                     R"( "asset_server": {"scheme": "https", "host": "127.0.0.1", "port": 1},)"
                                     R"( "world_time": {"scheme": "http", "host": "127.0.0.1", "port": 1}})";
    }

    const std::filesystem::path& data() const { return data_; }
    std::string settings() const { return (data_ / "offline.json").string(); }

    Outcome save(const std::string& arguments, const std::string& environment = "") const {
        return runCommand(environment + " '" PIGFARM_SAVE_TOOL "' --data-dir '" + data_.string() + "' " + arguments);
    }

    // A farm past its tutorial whose player has signed up, plus `edits` ("TYPE KEY VALUE").
    void prepare(std::initializer_list<std::string> edits = {}) const {
        for (const std::string& edit : {std::string("int tutorial 2"), std::string("string login_user_id store-test")})
            ASSERT_EQ(save("set " + edit).status, 0) << edit;
        for (const std::string& edit : edits) ASSERT_EQ(save("set " + edit).status, 0) << edit;
    }

    // The command line of a headless run from 10:00 local time with the offline settings.
    std::string gameCommand(const std::string& extra, unsigned seed = 3) const {
        return std::string("'" PIGFARM_BINARY "' --headless --seed ") + std::to_string(seed) +
               " --clock 2026-01-05T10:00:00 --data-dir '" + data_.string() + "' --settings '" + settings() + "' " +
               extra;
    }

    Outcome game(const std::string& extra, unsigned seed = 3) const { return runCommand(gameCommand(extra, seed)); }

    // A stored value, or "(missing)".
    std::string stored(const std::string& type, const std::string& key) const {
        Outcome r = runCommand("'" PIGFARM_SAVE_TOOL "' --data-dir '" + data_.string() + "' get " + type + " " + key +
                               " 2>/dev/null");
        if (r.status != 0) return "(missing)";
        if (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
        return r.output;
    }

private:
    std::filesystem::path data_;
};

// A started command whose standard output is read line by line; `onLine` sees each line and
// may signal the process (it returns the signal to send, 0 for none). Returns the whole
// output and how the process ended.
inline Outcome runWatched(const std::string& command, const std::function<int(const std::string&)>& onLine) {
    testsupport::ChildProcess child = testsupport::ChildProcess::start({"/bin/sh", "-c", "exec " + command},
                                                                       testsupport::ChildOutput::StdoutOnly);
    if (!child.started()) return {};
    Outcome result;
    bool signalled = false;
    for (std::string line = child.readLine(); !line.empty(); line = child.readLine()) {
        result.output += line;
        if (signalled) continue;
        if (int sig = onLine(line)) {
            child.signal(sig);
            signalled = true;
        }
    }
    child.wait();
    result.status = exitStatus(child.waitStatus());
    return result;
}

// "key=value" words of one line.
inline std::map<std::string, std::string> fields(const std::string& line) {
    std::map<std::string, std::string> out;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        size_t eq = word.find('=');
        if (eq != std::string::npos) out[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return out;
}

}  // namespace store_test
