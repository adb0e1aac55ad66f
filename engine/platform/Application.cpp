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
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code.size() < 2 || code.size() > 3 || code == "c" || code == "posix") return "";
    return code;
}

std::string codeFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            std::string code = codeFromLocale(value);
            if (!code.empty()) return code;
        }
    }
    return "en";
}

}  // namespace

Application* Application::getInstance() {
    static Application instance;
    return &instance;
}

LanguageType languageTypeForCode(const std::string& code) {
    static const std::pair<const char*, LanguageType> table[] = {
        {"en", LanguageType::ENGLISH},    {"zh", LanguageType::CHINESE},   {"fr", LanguageType::FRENCH},
        {"it", LanguageType::ITALIAN},    {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
        {"nl", LanguageType::DUTCH},      {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
        {"ja", LanguageType::JAPANESE},   {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
        {"ar", LanguageType::ARABIC},     {"nb", LanguageType::NORWEGIAN}, {"no", LanguageType::NORWEGIAN},
        {"pl", LanguageType::POLISH},     {"tr", LanguageType::TURKISH},   {"uk", LanguageType::UKRAINIAN},
        {"ro", LanguageType::ROMANIAN},   {"bg", LanguageType::BULGARIAN},
    };
    for (const auto& [name, type] : table)
        if (code == name) return type;
    return LanguageType::ENGLISH;
}

std::string Application::getCurrentLanguageCode() const {
    if (!languageOverride_.empty()) return languageOverride_;
    return codeFromEnvironment();
}

LanguageType Application::getCurrentLanguage() const {
    return languageTypeForCode(getCurrentLanguageCode());
}

void Application::setLanguageOverride(const std::string& code) {
    languageOverride_ = codeFromLocale(code);
}

Platform Application::getTargetPlatform() const {
    return platform_;
}

void Application::setTargetPlatform(Platform platform) {
    platform_ = platform;
}

}  // namespace engine
