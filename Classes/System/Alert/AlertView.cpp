/*
 * Passes an alert to the host, with null for each label that count leaves out: with count 2, text3
 * is dropped even when it was given.
 */
#include "Classes/System/Alert/AlertView.h"

#include "host/HostBridge.h"

void AlertView::showAlertView(const std::string& title, const std::string& message, int count, const std::string& text1,
                              const std::string& text2, const std::string& text3, int id) {
    host::Value second = count > 1 ? host::Value(text2) : host::Value();
    host::Value third = count > 2 ? host::Value(text3) : host::Value();
    host::callVoid(kMethod, kSignature, {title, message, second, text1, third, static_cast<int32_t>(id)});
}
