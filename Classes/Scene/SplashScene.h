#pragma once
// The first scene. While it shows, the device clock is checked against the world-time
// service (NtpChecker) and the settings document is fetched from the asset server into
// "init.json" in the writable directory. Once that document reads and more than a second
// has passed, it loads the player data, the settings, the sprite sheets and the sound banks
// and hands over to the main scene. A clock that is off, or settings that cannot be had,
// stop the player with an alert that retries or ends the application.
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/System/Network/NtpChecker.h"
#include "engine/scene/Scene.h"

namespace engine::network {
class HttpClient;
class HttpResponse;
}  // namespace engine::network

class SplashScene : public engine::Layer {
public:
    // The splash shows at least this long (more than this many seconds of frames).
    static constexpr float kMinimumSeconds = 1.0f;
    static constexpr int kDownloadConnectTimeoutSeconds = 10;
    static constexpr const char* kSettingsPath = "/lumo/master/check.json";
    static constexpr const char* kSettingsFile = "init.json";

    // An engine scene holding a new splash layer.
    static engine::Scene* createScene();
    static SplashScene* create();
    bool init() override;
    // Shown on screen: the clock check starts.
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;

    // What the splash does with the outcome of the clock check.
    void bonus(NtpResult result);
    // Requests the settings document from the asset server.
    void downloadStart();
    // The download's response action: stores the document, then reads it.
    void checked(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    // Reads the settings document; marks the splash ready or asks the player.
    void loadJson();

    float getElapsed() const { return elapsed_; }
    bool isReady() const { return ready_; }

    // Whether `text` reads as the settings document (GameData's rules); the reader's own
    // failures, thrown ones included, count as unreadable and are logged.
    static bool readSettingsText(const std::string& text);

    // Why the splash on screen has not handed over yet, in a line for a developer: the clock
    // check found the device clock off, or there are no settings yet and the download failed,
    // or it is still waiting. Empty when no splash is on screen.
    static std::string waitReason();

    // The sprite sheets the farm draws from, in loading order.
    static std::vector<std::string> sheetNames();

    ~SplashScene() override;

private:
    // Loads what the farm needs and replaces the scene with the main scene.
    void handOver();

    float elapsed_ = 0.0f;
    bool ready_ = false;
    uint64_t download_ = 0;      // number of the download whose reply is awaited, 0 when none
    std::string blocked_;        // what the alert on screen stops the player for, empty when none
    std::string downloadError_;  // how the last settings download failed
};
