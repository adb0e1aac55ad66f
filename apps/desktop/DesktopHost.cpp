#include "apps/desktop/DesktopHost.h"

#include <fstream>
#include <random>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "host/NativeCallbacks.h"

namespace desktop {

namespace {

// Above everything the game shows.
constexpr int kOverlayZ = 10000;
constexpr const char* kFont = "res/fonts/keifont.ttf";
constexpr int kShakeTag = 0x5eed;

std::string text(const host::Value& value) {
    const std::string* s = std::get_if<std::string>(&value);
    return s ? *s : std::string();
}

int integer(const host::Value& value) {
    const int32_t* i = std::get_if<int32_t>(&value);
    return i ? *i : 0;
}

bool isNull(const host::Value& value) { return std::holds_alternative<std::monostate>(value); }

engine::Label* makeLabel(const std::string& content, float size, const engine::Vec2& at) {
    engine::Label* label = engine::Label::createWithTTF(content, kFont, size);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(at);
    return label;
}

// A full-screen node over the running scene that swallows every touch.
engine::Node* addOverlay(const std::string& name) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        engine::log("desktop host: no running scene to show \"%s\" on", name.c_str());
        return nullptr;
    }
    engine::Size size = engine::Director::getInstance()->getVisibleSize();
    engine::Node* overlay = engine::Node::create();
    overlay->setName(name);
    overlay->setContentSize(size);
    engine::Sprite* shade = engine::Sprite::create();
    shade->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    shade->setAnchorPoint(engine::Vec2(0, 0));
    shade->setColor(engine::Color3B::BLACK);
    shade->setOpacity(160);
    overlay->addChild(shade);
    scene->addChild(overlay, kOverlayZ);
    return overlay;
}

// The alert dialog: a click on one of its buttons closes it and reports the button.
void showAlertDialog(DesktopHost* host, const host::Args& args) {
    if (args.size() < 6) return;
    const std::string title = text(args[0]);
    const std::string message = text(args[1]);
    std::vector<std::string> buttons{text(args[3])};
    if (!isNull(args[2])) buttons.push_back(text(args[2]));
    if (!isNull(args[4])) buttons.push_back(text(args[4]));
    const int id = integer(args[5]);

    engine::Node* dialog = addOverlay("host_alert");
    if (!dialog) return;
    engine::Size size = dialog->getContentSize();
    dialog->addChild(makeLabel(title, 36, engine::Vec2(size.width * 0.5f, size.height * 0.62f)));
    dialog->addChild(makeLabel(message, 28, engine::Vec2(size.width * 0.5f, size.height * 0.5f)));
    std::vector<engine::Rect> areas;
    const float y = size.height / 3.0f;
    for (size_t i = 0; i < buttons.size(); ++i) {
        float x = size.width * static_cast<float>(i + 1) / static_cast<float>(buttons.size() + 1);
        engine::Label* label = makeLabel(buttons[i], 32, engine::Vec2(x, y));
        label->setName("button" + std::to_string(i));
        dialog->addChild(label);
        areas.emplace_back(x - 100, y - 40, 200, 80);
    }
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [host, dialog, areas, id](engine::Touch* touch, engine::Event*) {
        for (size_t i = 0; i < areas.size(); ++i) {
            if (!areas[i].containsPoint(touch->getLocation())) continue;
            dialog->removeFromParent();
            int button = static_cast<int>(i);
            host->post([button, id] { native::onClickCallback(button, id); });
            return;
        }
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, dialog);
}

// A full-screen stand-in for an ad with a countdown; `done` runs on the host thread.
void showAdOverlay(DesktopHost* host, const std::string& name, const std::string& caption, int frames,
                   std::function<void()> done) {
    engine::Node* overlay = addOverlay(name);
    if (!overlay) {
        host->post(std::move(done));
        return;
    }
    engine::Size size = overlay->getContentSize();
    overlay->addChild(makeLabel(caption, 40, engine::Vec2(size.width * 0.5f, size.height * 0.55f)));
    engine::Label* count = makeLabel("", 64, engine::Vec2(size.width * 0.5f, size.height * 0.45f));
    overlay->addChild(count);
    auto* swallow = engine::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, overlay);
    auto left = std::make_shared<int>(frames);
    overlay->schedule(
            [host, overlay, count, left, done](float) {
                if (--*left > 0) {
                    count->setString(std::to_string((*left + 59) / 60));
                    return;
                }
                host->post(done);
                overlay->removeFromParent();
            },
            0.0f, "countdown");
}

std::string newUuid() {
    static std::mt19937_64 generator{std::random_device{}()};
    uint64_t high = generator(), low = generator();
    high = (high & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;  // version 4
    low = (low & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;    // variant 1
    char buffer[37];
    std::snprintf(buffer, sizeof buffer, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xffff), static_cast<unsigned>(high & 0xffff),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xffffffffffffULL));
    return buffer;
}

}  // namespace

DesktopHost::DesktopHost() : worker_([this] { workerLoop(); }) { defineMethods(); }

DesktopHost::~DesktopHost() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void DesktopHost::post(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void DesktopHost::drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void DesktopHost::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping with nothing left
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        work();
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

void DesktopHost::appendLine(const std::string& fileName, const std::string& line) {
    std::string path = engine::FileUtils::getInstance()->getWritablePath() + fileName;
    std::ofstream out(path, std::ios::app);
    out << line << "\n";
    if (!out) engine::log("desktop host: cannot append to \"%s\"", path.c_str());
}

void DesktopHost::defineMethods() {
    auto events = [](const std::string& line) { appendLine("host-events.log", line); };
    auto none = host::Value();

    define("initAd", "()V", [=](const host::Args&) { return events("initAd"), none; });
    define("isInterstitial", "()Z", [](const host::Args&) { return host::Value(true); });
    define("showInterstitial", "(I)V", [this, events, none](const host::Args& a) {
        events("showInterstitial " + host::toString(a.empty() ? none : a[0]));
        showAdOverlay(this, "host_interstitial", "広告", kInterstitialFrames, [] { native::onRestartCallback(); });
        return none;
    });
    define("isMovie", "()Z", [](const host::Args&) { return host::Value(true); });
    define("showMovie", "(I)V", [this, events, none](const host::Args&) {
        events("showMovie");
        showAdOverlay(this, "host_movie", "動画広告", kMovieFrames, [] {
            native::onMovieCallback();
            native::onMovieEndCallback();
        });
        return none;
    });
    define("reqReview", "()V", [none](const host::Args&) { return appendLine("host-review.log", "review"), none; });
    define("feedBack", "()V", [none](const host::Args&) {
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
            if (!scene->getActionByTag(kShakeTag)) {
                engine::Action* shake = engine::Sequence::create(engine::MoveBy::create(0.03f, engine::Vec2(8, 0)),
                                                                 engine::MoveBy::create(0.06f, engine::Vec2(-16, 0)),
                                                                 engine::MoveBy::create(0.03f, engine::Vec2(8, 0)));
                shake->setTag(kShakeTag);
                scene->runAction(shake);
            }
        }
        return none;
    });
    define("sendEvent", "(Ljava/lang/String;Z)V", [=](const host::Args& a) {
        if (a.size() >= 2) events("event " + host::toString(a[0]) + " " + host::toString(a[1]));
        return none;
    });
    define("sendEventLevel", "(IILjava/lang/String;)V", [=](const host::Args& a) {
        if (a.size() >= 3)
            events("level " + host::toString(a[0]) + " " + host::toString(a[1]) + " " + host::toString(a[2]));
        return none;
    });
    define("setUserProperty", "(Ljava/lang/String;Ljava/lang/String;)V", [=](const host::Args& a) {
        if (a.size() >= 2) events("property " + host::toString(a[0]) + " " + host::toString(a[1]));
        return none;
    });
    define("ironBanner", "(I)V",
           [=](const host::Args& a) { return events("banner " + host::toString(a.empty() ? none : a[0])), none; });
    define("destroyBanner", "()V", [=](const host::Args&) { return events("destroyBanner"), none; });
    define("showLocalNotification", "(Ljava/lang/String;II)V", [none](const host::Args& a) {
        if (a.size() >= 3)
            appendLine("host-notifications.log",
                       "show " + host::toString(a[2]) + " after " + host::toString(a[1]) + "s " + host::toString(a[0]));
        return none;
    });
    define("cancelLocalNotification", "(I)V", [none](const host::Args& a) {
        if (!a.empty()) appendLine("host-notifications.log", "cancel " + host::toString(a[0]));
        return none;
    });
    define("share", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", [this, none](const host::Args& a) {
        if (a.size() < 5) return none;
        appendLine("host-share.log", "share " + host::toString(a[0]) + " " + host::toString(a[1]) + " " +
                                             host::toString(a[2]) + " " + host::toString(a[3]));
        int bonus = integer(a[4]);
        post([bonus] { native::onShareCallback(bonus); });
        return none;
    });
    define("showAlert",
           "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
           [this, none](const host::Args& a) {
               showAlertDialog(this, a);
               return none;
           });
    define("clash_log", "(Ljava/lang/String;Ljava/lang/String;)V", [none](const host::Args& a) {
        // The game's log channel: ordinary lines, not crashes (those go to crash.log).
        if (a.size() >= 2) appendLine(kGameLogFile, text(a[0]) + " " + text(a[1]));
        return none;
    });
    define("createUserId", "()Ljava/lang/String;", [](const host::Args&) { return host::Value(newUuid()); });
}

}  // namespace desktop
