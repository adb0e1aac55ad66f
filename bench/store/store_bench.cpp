// What one setter costs: the full open, key, BEGIN, statement, COMMIT, close cycle on the
// encrypted player file, against the same cycle on an unencrypted file (an empty pass
// phrase), measured side by side in one run and reported as a ratio. And what a getter
// costs once the store is loaded.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/SQLite/DataManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace fs = std::filesystem;

namespace {

// A folder with the four tables, encrypted or not; removed at the end.
class ScratchDatabase {
public:
    ScratchDatabase(const std::string& name, bool encrypted)
        : dir_(fs::temp_directory_path() / ("pigfarm-bench-" + std::to_string(::getpid()) + "-" + name)),
          passphrase_(encrypted ? DataManager::kDefaultPassphrase : "") {
        fs::remove_all(dir_);
        use();
        DataManager::getInstance()->createTable();
    }
    ~ScratchDatabase() {
        DataManager::getInstance()->setPassphrase(DataManager::kDefaultPassphrase);
        fs::remove_all(dir_);
    }
    void use() const {
        engine::FileUtils::getInstance()->setWritablePath(dir_.string());
        DataManager::getInstance()->setPassphrase(passphrase_);
    }

private:
    fs::path dir_;
    std::string passphrase_;
};

double secondsOf(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One setter's write cycle; the arguments choose the encrypted (1) or unencrypted (0) file,
// and whether each commit waits for the disk (1, the game in a window) or not (0, a long
// headless run).
void BM_WriteCycle(benchmark::State& state) {
    ScratchDatabase db(state.range(0) ? "encrypted" : "plain", state.range(0) != 0);
    DataManager* data = DataManager::getInstance();
    data->setWaitForDisk(state.range(1) != 0);
    int value = 0;
    for (auto _ : state) data->insertOrUpdateStringData("coin_true", std::to_string(++value));
    data->setWaitForDisk(true);
}
BENCHMARK(BM_WriteCycle)->ArgNames({"encrypted", "wait"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// Both cycles alternately in one loop, so machine noise hits both alike; reports the
// encrypted cycle's cost as a multiple of the unencrypted one.
void BM_WriteCycleRatio(benchmark::State& state) {
    ScratchDatabase encrypted("ratio-encrypted", true);
    ScratchDatabase plain("ratio-plain", false);
    DataManager* data = DataManager::getInstance();
    double encryptedSeconds = 0, plainSeconds = 0;
    int value = 0;
    for (auto _ : state) {
        std::string text = std::to_string(++value);
        encrypted.use();
        encryptedSeconds += secondsOf([&] { data->insertOrUpdateStringData("coin_true", text); });
        plain.use();
        plainSeconds += secondsOf([&] { data->insertOrUpdateStringData("coin_true", text); });
    }
    double n = static_cast<double>(state.iterations());
    state.counters["encrypted_us"] = encryptedSeconds / n * 1e6;
    state.counters["plain_us"] = plainSeconds / n * 1e6;
    state.counters["ratio"] = plainSeconds > 0 ? encryptedSeconds / plainSeconds : 0;
}
BENCHMARK(BM_WriteCycleRatio)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A getter once loadSql has run: served from the map, the file is not touched.
void BM_GetterAfterLoad(benchmark::State& state) {
    ScratchDatabase db("getter", true);
    DataManager* data = DataManager::getInstance();
    for (int i = 0; i < 50; ++i) {
        data->insertOrUpdateIntData("num_" + std::to_string(i), i);
        data->insertOrUpdateBoolData("pig_history_" + std::to_string(i), i % 2 == 0);
    }
    UserDefaultCache* cache = UserDefaultCache::getInstance();
    cache->resetForTests();
    engine::UserDefault::getInstance()->setBoolForKey("createDB", true);  // tables exist already
    cache->loadSql();
    long sum = 0;
    for (auto _ : state) {
        sum += cache->getIntegerForKey("num_37", 0);
        sum += cache->getBoolForKey("pig_history_12", false);
    }
    benchmark::DoNotOptimize(sum);
    cache->resetForTests();
}
BENCHMARK(BM_GetterAfterLoad);

}  // namespace
