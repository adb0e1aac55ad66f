// libFuzzer target: any reply body through the script queue's error check, and through the
// clock check's reading of a world-time answer. Neither may crash, hang or leak, whatever
// the server sends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/System/Alert/AlertViewManager.h"
#include "Classes/System/DB/DBData.h"
#include "Classes/System/DB/DBManager.h"
#include "Classes/System/Network/NtpChecker.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "host/Host.h"
#include "host/HostBridge.h"

namespace {

DBManager* manager() {
    static DBManager* instance = [] {
        engine::setLogSink([](const std::string&) {});
        // A host that answers nothing: alerts and log lines go nowhere.
        host::setHost(std::make_shared<host::TableHost>());
        DBManager* created = DBManager::create();
        created->retain();
        return created;
    }();
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    manager()->errorCheck(text);
    AlertViewManager::getInstance()->resetForTests();
    NtpChecker::judge(true, 200, text, 1790000000);
    return 0;
}
