/*
 * Works out the user's language and locale, and stores the target platform. An override wins;
 * otherwise the environment is read afresh on each query, with "en" as the last resort. The
 * language code, the numbered language and the full locale all derive from the same source, so
 * they agree with each other.
 */
#include "engine/platform/Application.h"

#include <cctype>
#include <cstdlib>
#include <utility>

namespace engine {
namespace {

// "ja_JP.UTF-8" -> "ja"; "C", "POSIX" and empty values say nothing about a language.
std::string codeFromLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        // The cast matters: isalpha is undefined for negative char values.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // "C.UTF-8" gives "c", too short, and "POSIX" gives "posix", too long; both end as "".
    if (code.size() < 2 || code.size() > 3 || code == "c" || code == "posix") return "";
    return code;
}

// "zh_CN.UTF-8@pinyin" -> "zh_CN": the language with its script or region.
std::string withoutEncoding(const std::string& locale) { return locale.substr(0, locale.find_first_of(".@")); }

// The first of the environment's locale settings that names a language, or "".
std::string localeFromEnvironment() {
    // A setting that names no language is passed over: LC_ALL=C with LANG=de_DE.UTF-8 gives
    // "de_DE".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value && !codeFromLocale(value).empty()) return withoutEncoding(value);
    }
    return "";
}

std::string codeFromEnvironment() {
    const std::string code = codeFromLocale(localeFromEnvironment());
    return code.empty() ? "en" : code;
}

}  // namespace

Application* Application::getInstance() {
    static Application instance;
    return &instance;
}

LanguageType languageTypeForCode(const std::string& code) {
    static const std::pair<const char*, LanguageType> table[] = {
            {"en", LanguageType::ENGLISH},  {"zh", LanguageType::CHINESE},   {"fr", LanguageType::FRENCH},
            {"it", LanguageType::ITALIAN},  {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
            {"nl", LanguageType::DUTCH},    {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
            {"ja", LanguageType::JAPANESE}, {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
            {"ar", LanguageType::ARABIC},   {"nb", LanguageType::NORWEGIAN}, {"no", LanguageType::NORWEGIAN},
            {"pl", LanguageType::POLISH},   {"tr", LanguageType::TURKISH},   {"uk", LanguageType::UKRAINIAN},
            {"ro", LanguageType::ROMANIAN}, {"bg", LanguageType::BULGARIAN},
    };
    // An unlisted code such as "sv" maps to ENGLISH here, while getCurrentLanguageCode still
    // returns "sv".
    for (const auto& [name, type] : table)
        if (code == name) return type;
    return LanguageType::ENGLISH;
}

std::string Application::getCurrentLanguageCode() const {
    if (!languageOverride_.empty()) return languageOverride_;
    return codeFromEnvironment();
}

LanguageType Application::getCurrentLanguage() const { return languageTypeForCode(getCurrentLanguageCode()); }

std::string Application::getCurrentLocale() const {
    if (!localeOverride_.empty()) return localeOverride_;
    const std::string locale = localeFromEnvironment();
    return locale.empty() ? "en" : locale;
}

void Application::setLanguageOverride(const std::string& code) {
    // Both overrides are set or cleared together: "zh-Hans" stores "zh" and "zh-Hans", while "C"
    // clears both and brings the environment back.
    languageOverride_ = codeFromLocale(code);
    localeOverride_ = languageOverride_.empty() ? "" : withoutEncoding(code);
}

Platform Application::getTargetPlatform() const { return platform_; }

void Application::setTargetPlatform(Platform platform) { platform_ = platform; }

}  // namespace engine
