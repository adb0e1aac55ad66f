/*
 * A compile-time table of name and signature pairs in JNI descriptor form: argument types in
 * parentheses, then the return type.
 */
#pragma once
// The static methods of the host contract, by name and signature.
#include <array>
#include <string_view>

namespace host {

// Both views point at string literals, so entries own nothing and stay valid for the whole run.
struct MethodSignature {
    std::string_view name;
    std::string_view signature;
};

// The size must follow the list: an extra entry fails to compile, while a missing one leaves an
// empty pair at the end.
inline constexpr std::array<MethodSignature, 18> kContract{{
        {"initAd", "()V"},
        {"isInterstitial", "()Z"},
        {"showInterstitial", "(I)V"},
        {"isMovie", "()Z"},
        {"showMovie", "(I)V"},
        {"reqReview", "()V"},
        {"feedBack", "()V"},
        {"sendEvent", "(Ljava/lang/String;Z)V"},
        {"sendEventLevel", "(IILjava/lang/String;)V"},
        {"setUserProperty", "(Ljava/lang/String;Ljava/lang/String;)V"},
        {"ironBanner", "(I)V"},
        {"destroyBanner", "()V"},
        {"showLocalNotification", "(Ljava/lang/String;II)V"},
        {"cancelLocalNotification", "(I)V"},
        {"share", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V"},
        {"showAlert", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V"},
        {"clash_log", "(Ljava/lang/String;Ljava/lang/String;)V"},
        {"createUserId", "()Ljava/lang/String;"},
}};

}  // namespace host
