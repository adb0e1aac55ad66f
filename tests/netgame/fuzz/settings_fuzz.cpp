// libFuzzer target: any text as the program's settings file and as the downloaded settings
// document "init.json". Both readers must refuse what they cannot use, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/Scene/SplashScene.h"
#include "Classes/System/Network/ServerSettings.h"
#include "engine/base/Log.h"
#include "host/Host.h"
#include "host/HostBridge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        engine::setLogSink([](const std::string&) {});
        host::setHost(std::make_shared<host::TableHost>());
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ServerSettings* settings = ServerSettings::getInstance();
    settings->reset();
    if (settings->loadFromText(text, "fuzz")) {
        // Whatever was taken forms a usable address.
        const ServerEndpoint& game = settings->getGameServer();
        if (game.port < 1 || game.port > 65535 || game.host.empty()) __builtin_trap();
        if (game.scheme != "http" && game.scheme != "https") __builtin_trap();
    }
    // The downloaded document as the splash reads it.
    SplashScene::readSettingsText(text);
    return 0;
}
