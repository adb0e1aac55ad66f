#pragma once
// The host's local notifications, by id.
#include <string>

class LocalNotification {
public:
    // A notification `delaySeconds` from now; `tag` is not used by this host.
    static void show(const std::string& message, int delaySeconds, int id, const std::string& tag = "");
    static void cancel(int id);
};
