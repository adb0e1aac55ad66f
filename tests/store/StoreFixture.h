/*
 * Puts the process-wide singletons into a known state around each test: SetUp points FileUtils at
 * the test's own directory, restores the default passphrase, empties the cache, then installs the
 * recorder and the log sink. TearDown detaches both first, because the sink holds the fixture's
 * address, and removes the directory last. In between, tests inspect the outcome through the file
 * helpers and the queries over the recorded log calls.
 */
#pragma once
// A fresh writable directory per test, a recording host that catches the game log, the
// engine log captured, and the store back in its program-start state.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/SQLite/DataManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"

namespace store_test {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the caller goes on.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side apart; the suite and test
        // names do the same within one process.
        dir_ = fs::temp_directory_path() / ("pigfarm-store-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        engine::FileUtils::getInstance()->setWritablePath(dir_.string());
        DataManager::getInstance()->setPassphrase(DataManager::kDefaultPassphrase);
        UserDefaultCache::getInstance()->resetForTests();
        recorder_ = std::make_shared<host::RecordingHost>();
        host::setHost(recorder_);
        engine::setLogSink([this](const std::string& line) { engineLog_.push_back(line); });
    }

    void TearDown() override {
        engine::setLogSink(nullptr);
        host::setHost(nullptr);
        UserDefaultCache::getInstance()->resetForTests();
        DataManager::getInstance()->setPassphrase(DataManager::kDefaultPassphrase);
        fs::remove_all(dir_);
    }

    fs::path dbPath() const { return dir_ / DataManager::kFileName; }

    // The messages the game logged through the host's crash log.
    std::vector<std::string> gameLog() const {
        std::vector<std::string> lines;
        for (const auto& call : recorder_->callsTo("clash_log"))
            lines.push_back(std::get<std::string>(call.args.at(1)));
        return lines;
    }

    size_t gameLogContaining(const std::string& text) const {
        size_t n = 0;
        // A line counts once however often it holds the text: the comparison adds 0 or 1.
        for (const std::string& line : gameLog()) n += line.find(text) != std::string::npos;
        return n;
    }

    // Files beside the database whose name starts with `prefix`.
    std::vector<fs::path> filesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
        return found;
    }

    fs::path dir_;
    std::shared_ptr<host::RecordingHost> recorder_;
    std::vector<std::string> engineLog_;
};

}  // namespace store_test
