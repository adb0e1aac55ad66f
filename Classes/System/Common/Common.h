#pragma once
// Utilities the whole game shares: printf-style text formatting (sret), Base64 and gzip
// decoding of stored documents, the device's language code, the log channel to the
// host's crash report, and the process-wide tablet flag.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include <boost/format.hpp>

// ---------------------------------------------------------------------------------------------
// Text formatting
// ---------------------------------------------------------------------------------------------

namespace common_detail {

// Enumerations (result codes) print as their numbers; everything else as it is.
template <typename T>
decltype(auto) formatArgument(const T& value) {
    if constexpr (std::is_enum_v<T>)
        return static_cast<std::underlying_type_t<T>>(value);
    else
        return (value);
}

// Called when a format text and its values do not fit together (a broken translation,
// for example): logs the format text once per process and returns true if it is new.
void reportFormatError(const std::string& format, const char* what);

// Where the only directive is when `formatText` is literal text around one plain "%s" (the
// counters' formats, written every frame); npos otherwise.
inline std::size_t plainStringDirective(const std::string& formatText) {
    const std::size_t at = formatText.find('%');
    if (at == std::string::npos || at + 1 >= formatText.size() || formatText[at + 1] != 's') return std::string::npos;
    return formatText.find('%', at + 2) == std::string::npos ? at : std::string::npos;
}

}  // namespace common_detail

// Feeds the values into the format object in order, the first value to the first directive.
inline void safe_format(boost::format&) {}

template <typename T, typename... Rest>
void safe_format(boost::format& format, const T& value, const Rest&... rest) {
    format % common_detail::formatArgument(value);
    safe_format(format, rest...);
}

// printf-style formatting through Boost.Format: the directive gives width, fill, precision
// and notation, the value's type decides how it prints. The result stays valid until the
// next sret call with the same list of value types; use or copy it at once.
// A format text that does not fit its values is logged once and comes back unformatted
// (the text may come from the translation table, so it must not bring the game down).
template <typename... Args>
const char* sret(const std::string& formatText, const Args&... args) {
    static std::string result;
    if constexpr (sizeof...(Args) == 1 && (std::is_same_v<Args, std::string> && ...)) {
        // One text into one plain directive: the same result without building a formatter.
        const std::size_t at = common_detail::plainStringDirective(formatText);
        if (at != std::string::npos) {
            result.assign(formatText, 0, at);
            (result.append(args), ...);
            result.append(formatText, at + 2, std::string::npos);
            return result.c_str();
        }
    }
    try {
        boost::format format(formatText);
        safe_format(format, args...);
        result = format.str();
    } catch (const boost::io::format_error& error) {
        common_detail::reportFormatError(formatText, error.what());
        result = formatText;
    }
    return result.c_str();
}

// ---------------------------------------------------------------------------------------------
// Decoding
// ---------------------------------------------------------------------------------------------

// gunzip over zlib (gzip or zlib header detected automatically), with limits on the input
// and output size. Throws std::runtime_error with one of the texts below or zlib's message.
class Decompressor {
public:
    static constexpr std::size_t kDefaultLimit = 1000000000;

    explicit Decompressor(std::size_t maxBytes = kDefaultLimit) : maxBytes_(maxBytes) {}

    // Appends the decompressed data to `output`. A stream whose trailer is cut short is
    // accepted when the compressed data itself is complete.
    void decompress(std::string& output, const char* data, std::size_t size) const;

private:
    std::size_t maxBytes_;
};

// Plain Base64 (standard alphabet, no line breaks); '=' counts as zero bits and every zero
// byte at the end of the result is removed. Text with other characters gives "".
std::string decode64_do(const std::string& text);
// Base64 decoding followed by gunzip; logs the result. Gives "" for text that is not
// Base64 or data that is not gzip (the failure is logged).
std::string decode64(const std::string& text);

// ---------------------------------------------------------------------------------------------
// Device
// ---------------------------------------------------------------------------------------------

// "ja", "zh" or "ko" on devices in those languages, "en" for every other language.
// Computed once per process.
std::string getCurrentLanguageCode();
// Forgets the computed code, for a language override set after first use and for tests.
void resetCurrentLanguageCode();

bool is_iPad();
void set_iPad(bool flag);

// ---------------------------------------------------------------------------------------------
// Log channel
// ---------------------------------------------------------------------------------------------

// Rewrites the message as "<message> f=<file> l=<line>" and sends it through clashLog.
void gameLog(std::string& message, const char* file, int line);
// Hands the message, with the player's server user id, to the host's crash-report log
// ("clash_log"); also prints it on stderr for developers.
void clashLog(const std::string& message);

#define GAME_LOG(msg)                                   \
    do {                                                \
        std::string gameLogMessage_ = (msg);            \
        ::gameLog(gameLogMessage_, __FILE__, __LINE__); \
    } while (0)
