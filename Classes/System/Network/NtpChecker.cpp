/*
 * Asks the world-time service for its time and judges the device clock against it. start() stores
 * the object to notify and sends a numbered request; the reply goes through checked() to judge(),
 * and the outcome to the stored callback. Only one check is pending at a time: a newer one
 * replaces the older, whose target is released without being notified. The check counter and the
 * last difference live outside the instance and survive its destruction.
 */
#include "Classes/System/Network/NtpChecker.h"

#include <cmath>

#include <rapidjson/document.h>

#include "Classes/System/Common/Common.h"
#include "Classes/System/DB/DBData.h"
#include "Classes/System/Network/NetworkSetup.h"
#include "Classes/System/Network/ServerSettings.h"
#include "engine/base/DocumentDepth.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/Clock.h"

namespace {

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

constexpr long kHttpOk = 200;

NtpChecker* g_instance = nullptr;
// Never reset, so a new instance cannot reuse the number of a request sent by a destroyed one. The
// first check gets 1, which leaves 0 free to mean that none is pending.
uint64_t g_lastCheck = 0;
int64_t g_lastDifference = 0;

}  // namespace

NtpChecker* NtpChecker::getInstance() {
    if (!g_instance) {
        g_instance = new NtpChecker();
        g_instance->init();
    }
    return g_instance;
}

void NtpChecker::destroyInstance() {
    if (!g_instance) return;
    NtpChecker* instance = g_instance;
    // Cleared before the release, so a reply that arrives later finds no checker and is dropped.
    g_instance = nullptr;
    instance->release();
}

NtpChecker::~NtpChecker() {
    // A check still pending here ends without a notification; only its reference is given back.
    if (target_) target_->release();
}

void NtpChecker::start(engine::Ref* target, Notify notify) {
    // Retained before the old target is released: both may be the same object, which could
    // otherwise be deleted in between.
    if (target) target->retain();
    if (target_) target_->release();
    target_ = target;
    notify_ = std::move(notify);

    const uint64_t number = ++g_lastCheck;
    pending_ = number;
    auto request = HttpRequest::create();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(ServerSettings::getInstance()->getWorldTime().url(kPath));
    request->setTag("ntp");
    // Captures the number instead of the instance, which may be gone when the reply arrives.
    request->setResponseCallback([number](HttpClient* client, HttpResponse* response) {
        // The instance may have been destroyed, or a newer check started, meanwhile.
        NtpChecker* checker = g_instance;
        if (!checker || checker->pending_ != number) return;
        checker->checked(client, response);
    });
    HttpClient* client = HttpClient::getInstance();
    client->setTimeoutForConnect(kConnectTimeoutSeconds);
    NetworkSetup::send(request);
}

int64_t NtpChecker::lastDifferenceSeconds() { return g_lastDifference; }

NtpResult NtpChecker::judge(bool transferred, long status, const std::string& body, int64_t deviceSeconds) {
    if (!transferred || status != kHttpOk || body.size() < kMinimumBodyBytes) return NTP_NO_ANSWER;
    // Checked before parsing, so text nested too deeply never reaches the parser and is reported
    // like any other unusable reply.
    const bool shallow = engine::jsonDepthWithin(body);
    rapidjson::Document doc;
    if (shallow)
        doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(body.data(), body.size());
    if (!shallow || doc.HasParseError() || !doc.IsObject()) {
        GAME_LOG(sret("world time: the reply is not a JSON object: %s", DBData::forLog(body)));
        return NTP_NO_ANSWER;
    }
    auto member = doc.FindMember("unixtime");
    if (member == doc.MemberEnd() || member->value.IsNull()) {
        GAME_LOG("world time: the reply holds no \"unixtime\"");
        return NTP_NO_ANSWER;
    }
    // Compared as doubles: exact for any plausible time, and no overflow for absurd ones.
    double serviceSeconds = 0;
    if (member->value.IsInt64()) {
        serviceSeconds = static_cast<double>(member->value.GetInt64());
    } else if (member->value.IsNumber() && std::isfinite(member->value.GetDouble())) {
        // Takes fractions and integers beyond the signed 64-bit range. The fraction is dropped:
        // 1299.9 counts as 1299, so a device time of 1000 is 299 seconds off and still in time.
        serviceSeconds = std::trunc(member->value.GetDouble());
    } else {
        GAME_LOG("world time: \"unixtime\" is not a number");
        return NTP_NO_ANSWER;
    }
    const double signedDifference = static_cast<double>(deviceSeconds) - serviceSeconds;
    // Converting a double outside the int64_t range is undefined, so differences of 9e18 or more
    // are clamped to the limit of their sign. Positive means the device clock is ahead.
    g_lastDifference = std::fabs(signedDifference) < 9e18 ? static_cast<int64_t>(signedDifference)
                       : signedDifference < 0             ? INT64_MIN
                                                          : INT64_MAX;
    const double difference = std::fabs(signedDifference);
    return difference >= static_cast<double>(kToleranceSeconds) ? NTP_OFF_TIME : NTP_IN_TIME;
}

void NtpChecker::checked(HttpClient*, HttpResponse* response) {
    // From here on a second reply with the same number no longer matches and is ignored.
    pending_ = 0;
    NtpResult result = NTP_NO_ANSWER;
    if (response) {
        result = judge(response->isSucceed(), response->getResponseCode(), response->getResponseDataString(),
                       engine::Clock::nowSeconds());
        if (result == NTP_NO_ANSWER && !response->isSucceed())
            GAME_LOG(sret("world time: no answer (%s)", std::string(response->getErrorBuffer())));
    }
    // Taken out first: the notified object may start the next check from its callback.
    engine::Ref* target = target_;
    Notify notify = std::move(notify_);
    target_ = nullptr;
    notify_ = nullptr;
    if (target && notify) notify(result);
    // Balances the retain in start(), and comes after the callback so the target outlives its own
    // notification.
    if (target) target->release();
}
