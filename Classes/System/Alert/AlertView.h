#pragma once
// The host call that shows a native alert ("showAlert").
#include <string>

class AlertView {
public:
    static constexpr const char* kMethod = "showAlert";
    static constexpr const char* kSignature =
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V";

    // Hands the host: title, message, text2 (null for one button), text1, text3 (null below
    // three buttons), id.
    static void showAlertView(const std::string& title, const std::string& message, int count, const std::string& text1,
                              const std::string& text2, const std::string& text3, int id);
};
