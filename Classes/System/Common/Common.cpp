/*
 * Unpacks Base64 text that holds zlib or gzip data, chooses the language code for texts, and
 * carries log messages to stderr and the host. decode64 runs decode64_do and then
 * Decompressor::decompress, turning a thrown error into a log line and an empty string. gameLog
 * adds the source position and hands over to clashLog. The language code and the iPad flag live in
 * function-local statics, shared by their getters and setters.
 */
#include "Classes/System/Common/Common.h"

#include <cstdio>
#include <optional>
#include <set>

#include <zlib.h>
#include <boost/archive/iterators/binary_from_base64.hpp>
#include <boost/archive/iterators/transform_width.hpp>

#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/platform/Application.h"
#include "host/HostBridge.h"

// ---------------------------------------------------------------------------------------------
// Text formatting
// ---------------------------------------------------------------------------------------------

void common_detail::reportFormatError(const std::string& format, const char* what) {
    static std::set<std::string> reported;
    // Each format string is reported once per process, so a bad format used every frame doesn't
    // flood the log.
    if (!reported.insert(format).second) return;
    std::string message = "format error in \"" + format + "\": " + what;
    gameLog(message, __FILE__, __LINE__);
}

// ---------------------------------------------------------------------------------------------
// Decoding
// ---------------------------------------------------------------------------------------------

namespace {

// True when the inflate state has consumed the whole compressed data and is only waiting
// for (part of) the gzip or zlib trailer. Probed on a copy of the state: the trailer bytes
// Base64 decoding dropped were zero bytes, so zeros are fed back; a state still inside the
// compressed data would produce output or fail differently.
bool onlyTrailerMissing(z_stream& stream) {
    z_stream probe;
    // The copy has its own buffers and needs its own inflateEnd; the caller still ends the
    // original.
    if (inflateCopy(&probe, &stream) != Z_OK) return false;
    // Eight bytes cover the longer trailer: gzip has a 4-byte checksum and a 4-byte length, zlib
    // only a 4-byte checksum.
    unsigned char zeros[8] = {};
    unsigned char sink[1];
    probe.next_in = zeros;
    // One byte of room is enough to show that more output was still to come.
    probe.avail_in = sizeof zeros;
    probe.next_out = sink;
    probe.avail_out = sizeof sink;
    uLong producedBefore = probe.total_out;
    int ret = inflate(&probe, Z_FINISH);
    bool noMoreOutput = probe.total_out == producedBefore;
    std::string msg = probe.msg ? probe.msg : "";
    inflateEnd(&probe);
    if (!noMoreOutput) return false;
    // zlib raises these two errors only on reaching the trailer, so they too show that the
    // compressed data itself is complete.
    return ret == Z_STREAM_END ||
           (ret == Z_DATA_ERROR && (msg == "incorrect data check" || msg == "incorrect length check"));
}

}  // namespace

void Decompressor::decompress(std::string& output, const char* data, std::size_t size) const {
    // The doubled size is tested because the first output buffer is twice the input.
    if (size > maxBytes_ || (size * 2) > maxBytes_)
        throw std::runtime_error("size may use more memory than intended when decompressing");

    z_stream stream{};
    // 15 is the largest window, and adding 32 makes zlib detect a zlib or gzip header by itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) throw std::runtime_error("inflate init failed");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = static_cast<uInt>(size);

    // Output grows by this much per round: 100 input bytes give 200, 400, 600 and so on. Empty
    // input gets one byte of room and ends in the buffer error below.
    const std::size_t step = size > 0 ? 2 * size : 1;
    // Unpacked data is appended, so what the string already held stays in front and isn't counted
    // against maxBytes_.
    const std::size_t start = output.size();
    std::size_t produced = 0;
    int ret = Z_OK;
    do {
        std::size_t resizeTo = produced + step;
        if (resizeTo > maxBytes_) {
            inflateEnd(&stream);
            throw std::runtime_error("size of output string will use more memory then intended when decompressing");
        }
        output.resize(start + resizeTo);
        stream.next_out = reinterpret_cast<Bytef*>(&output[start + produced]);
        stream.avail_out = static_cast<uInt>(step);
        ret = inflate(&stream, Z_FINISH);
        // A buffer error isn't final here: it means either full output, which the loop answers
        // with more room, or used-up input, which is judged after the loop.
        if (ret != Z_STREAM_END && ret != Z_OK && ret != Z_BUF_ERROR) {
            std::string error = stream.msg ? stream.msg : zError(ret);
            inflateEnd(&stream);
            output.resize(start + produced);
            throw std::runtime_error(error);
        }
        produced += step - stream.avail_out;
    } while (ret != Z_STREAM_END && stream.avail_out == 0);
    output.resize(start + produced);

    if (ret != Z_STREAM_END && !onlyTrailerMissing(stream)) {
        inflateEnd(&stream);
        // Cut-off data removes everything this call added, whereas a data error above keeps the
        // output of earlier rounds.
        output.resize(start);
        throw std::runtime_error(zError(Z_BUF_ERROR));
    }
    inflateEnd(&stream);
}

std::string decode64_do(const std::string& text) {
    using namespace boost::archive::iterators;
    using Base64Decoder = transform_width<binary_from_base64<std::string::const_iterator>, 8, 6>;

    std::string padded;
    padded.reserve(text.size() + 3);
    for (char c : text) {
        bool alphabet =
                (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        // Line breaks and spaces are refused as well, and one such character empties the whole
        // result.
        if (!alphabet && c != '=') return "";
        // '=' decodes as zero bits, the same as 'A'.
        padded += c == '=' ? 'A' : c;
    }
    // Whole groups of four characters only; the zero bits added come off with the zero bytes.
    while (padded.size() % 4 != 0) padded += 'A';

    // "QQ==" is read as "QQAA" and gives the bytes 41 00 00 in hex, trimmed below to "A". Real
    // zero bytes at the end go too: a gzip length of 300 is stored as 2C 01 00 00 and loses its
    // last two, which onlyTrailerMissing allows for.
    std::string decoded(Base64Decoder(padded.cbegin()), Base64Decoder(padded.cend()));
    while (!decoded.empty() && decoded.back() == '\0') decoded.pop_back();
    return decoded;
}

std::string decode64(const std::string& text) {
    std::string compressed = decode64_do(text);
    std::string result;
    try {
        Decompressor().decompress(result, compressed.data(), compressed.size());
    } catch (const std::exception& error) {
        GAME_LOG(std::string("decode failed: ") + error.what());
        // Any partly unpacked text is discarded, and callers can't tell a failure from data that
        // unpacks to nothing.
        return "";
    }
    GAME_LOG(sret("decode: %s", result));
    return result;
}

// ---------------------------------------------------------------------------------------------
// Device
// ---------------------------------------------------------------------------------------------

namespace {

std::optional<std::string>& languageCode() {
    static std::optional<std::string> code;
    return code;
}

bool& iPadFlag() {
    static bool flag = false;
    return flag;
}

}  // namespace

std::string getCurrentLanguageCode() {
    std::optional<std::string>& code = languageCode();
    // Worked out once and kept, so a language change goes unnoticed until
    // resetCurrentLanguageCode. Chinese, Korean and Japanese keep the application's code; French,
    // for example, gives "en".
    if (!code) {
        engine::Application* app = engine::Application::getInstance();
        engine::LanguageType language = app->getCurrentLanguage();
        bool ownTexts = language == engine::LanguageType::CHINESE || language == engine::LanguageType::KOREAN ||
                        language == engine::LanguageType::JAPANESE;
        code = ownTexts ? app->getCurrentLanguageCode() : std::string("en");
    }
    return *code;
}

void resetCurrentLanguageCode() { languageCode().reset(); }

bool is_iPad() { return iPadFlag(); }

void set_iPad(bool flag) { iPadFlag() = flag; }

// ---------------------------------------------------------------------------------------------
// Log channel
// ---------------------------------------------------------------------------------------------

void gameLog(std::string& message, const char* file, int line) {
    message += " f=";
    // Appending a null pointer to a string is undefined, so a null file adds nothing.
    message += file ? file : "";
    message += " l=";
    message += std::to_string(line);
    clashLog(message);
}

void clashLog(const std::string& message) {
    std::fprintf(stderr, "[game] %s\n", message.c_str());
    // Read again for each message, so the id follows a login; it is empty while none is stored.
    std::string userId = UserDefaultCache::getInstance()->getStringForKey("login_user_id", "");
    host::callVoid("clash_log", "(Ljava/lang/String;Ljava/lang/String;)V", {userId, message});
}
