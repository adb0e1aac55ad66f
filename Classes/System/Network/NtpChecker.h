#pragma once
// Compares the device clock with a world-time web service (GET /api/ip answering a JSON
// object with "unixtime" in seconds). One lazily created instance serves every check and
// lives until the program ends; it keeps the object to notify retained while a check is
// pending and calls the given member function with the outcome on the main thread.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine::network {
class HttpClient;
class HttpResponse;
}  // namespace engine::network

// The outcome of one time check.
enum NtpResult {
    NTP_NO_ANSWER = 0,  // network failure, status other than 200, short or unusable body
    NTP_IN_TIME = 1,    // the device clock is within 299 seconds of the service's time
    NTP_OFF_TIME = 2,   // the device clock differs by 300 seconds or more
};

class NtpChecker : public engine::Node {
public:
    // A device clock this far off the service's time, or farther, fails the check.
    static constexpr int64_t kToleranceSeconds = 300;
    static constexpr int kConnectTimeoutSeconds = 5;
    static constexpr size_t kMinimumBodyBytes = 5;
    static constexpr const char* kPath = "/api/ip";

    static NtpChecker* getInstance();
    // Releases the instance (program end); a later getInstance makes a new one.
    static void destroyInstance();

    // Starts one check; `target` is retained until its member function has been called.
    template <typename T>
    void check(T* target, void (T::*callback)(NtpResult)) {
        start(target,
              target ? Notify([target, callback](NtpResult result) { (target->*callback)(result); }) : Notify());
    }

    // The response action of the check.
    void checked(engine::network::HttpClient* client, engine::network::HttpResponse* response);

    // The device clock minus the service's time (seconds) at the last reply that held a time.
    static int64_t lastDifferenceSeconds();

    // The outcome for a reply (status, body) at device time `deviceSeconds`.
    static NtpResult judge(bool transferred, long status, const std::string& body, int64_t deviceSeconds);

private:
    using Notify = std::function<void(NtpResult)>;

    NtpChecker() = default;
    ~NtpChecker() override;
    void start(engine::Ref* target, Notify notify);

    engine::Ref* target_ = nullptr;
    Notify notify_;
    uint64_t pending_ = 0;  // number of the check whose reply is awaited, 0 when none
};
