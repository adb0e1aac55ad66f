// libFuzzer target: any bytes as the stored-settings file "UserDefault.xml" an older
// installation left, read at the first start of the player store: the XML itself, and the
// four JSON documents of player data inside it ("int_json", "string_json", "bool_json",
// "double_json", plain or gzip and Base64) that migrate into a fresh player database.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "host/Host.h"
#include "host/HostBridge.h"

namespace {

// Two folders used in turn: the stored-settings file is read again whenever the writable
// folder changes.
const std::string& root() {
    // Never destroyed: the exit handler below still reads it.
    static const std::string* made = [] {
        std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        auto* pattern = new std::string(base + "/pigfarm-legacy-fuzz-XXXXXX");
        if (!::mkdtemp(pattern->data())) std::abort();
        // Gone when the run ends, however many inputs it tried.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(root(), ignored);
        });
        return pattern;
    }();
    return *made;
}

std::string folder(int which) { return root() + (which ? "/b/" : "/a/"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int turn = 0;
    static bool ready = [] {
        engine::setLogSink([](const std::string&) {});
        host::setHost(std::make_shared<host::TableHost>());
        return true;
    }();
    (void)ready;
    turn = 1 - turn;
    const std::string dir = folder(turn);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "UserDefault.xml", std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::FileUtils::getInstance()->setWritablePath(dir);
    UserDefaultCache* cache = UserDefaultCache::getInstance();
    cache->resetForTests();
    cache->loadSql();
    return 0;
}
