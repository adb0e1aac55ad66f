/*
 * Forwards scheduling and cancelling to two host methods; the id given to show is what cancel
 * later refers to.
 */
#include "Classes/System/Advertising/LocalNotification.h"

#include "host/HostBridge.h"

void LocalNotification::show(const std::string& message, int delaySeconds, int id, const std::string&) {
    host::callVoid("showLocalNotification", "(Ljava/lang/String;II)V", {message, int32_t{delaySeconds}, int32_t{id}});
}

void LocalNotification::cancel(int id) { host::callVoid("cancelLocalNotification", "(I)V", {int32_t{id}}); }
