#pragma once
// What the program knows about the device it runs on: its language and its platform.
// On the desktop the language comes from LC_ALL, LC_MESSAGES or LANG unless the
// program overrides it (--lang); the platform can be overridden to try phone rules.
#include <string>

namespace engine {

// The engine's language numbers.
enum class LanguageType : int {
    ENGLISH = 0,
    CHINESE = 1,
    FRENCH = 2,
    ITALIAN = 3,
    GERMAN = 4,
    SPANISH = 5,
    DUTCH = 6,
    RUSSIAN = 7,
    KOREAN = 8,
    JAPANESE = 9,
    HUNGARIAN = 10,
    PORTUGUESE = 11,
    ARABIC = 12,
    NORWEGIAN = 13,
    POLISH = 14,
    TURKISH = 15,
    UKRAINIAN = 16,
    ROMANIAN = 17,
    BULGARIAN = 18,
};

enum class Platform { DESKTOP, IPHONE, IPAD, ANDROID };

class Application {
public:
    static Application* getInstance();

    LanguageType getCurrentLanguage() const;
    // Two-letter ISO 639-1 code in lower case, such as "ja" or "en".
    std::string getCurrentLanguageCode() const;
    // The device's full locale with its script or region, such as "zh_CN", "zh-Hans-CN" or
    // "ja_JP" (the encoding and modifier of "ja_JP.UTF-8@x" dropped); "en" when nothing says.
    // Tells simplified from traditional Chinese, which the two-letter code cannot.
    std::string getCurrentLocale() const;
    // Takes the language from this code (such as "ja", "de_DE" or "zh-Hans") instead of the
    // environment; an empty code goes back to the environment.
    void setLanguageOverride(const std::string& code);

    Platform getTargetPlatform() const;
    void setTargetPlatform(Platform platform);

private:
    Application() = default;

    std::string languageOverride_;
    std::string localeOverride_;
    Platform platform_ = Platform::DESKTOP;
};

// The language number of a two-letter code; ENGLISH for codes the engine has no number for.
LanguageType languageTypeForCode(const std::string& code);

}  // namespace engine
