// Text formatting, Base64 and gzip decoding, the language code and the log channel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <zlib.h>

#include "Classes/System/Common/Common.h"
#include "engine/platform/Application.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"

namespace {

// A scoped enum does not convert to int by itself, so formatting it with %d shows that sret() does
// the conversion.
enum class ResultCode { kOk = 0, kFailed = 7 };

// gzip (with header and trailer) of `text`, as the older store kept its documents.
std::string gzip(const std::string& text) {
    z_stream stream{};
    // Window bits 15 plus 16 tell zlib to write a gzip header and trailer instead of its own
    // wrapper.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound() gives the largest possible output, so one deflate() call with Z_FINISH can
    // complete; the string is cut to the real size afterwards.
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Turns three bytes into four characters of six bits each, padding with '=': "abc" is 0x616263 and
// gives "YWJj".
std::string base64(const std::string& data) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for input shorter than two bytes.
    for (; i + 2 < data.size(); i += 3) {
        // The casts to uint8_t keep bytes above 0x7F, common in gzip data, from being
        // sign-extended and spoiling the neighbouring bits.
        uint32_t n = (uint8_t(data[i]) << 16) | (uint8_t(data[i + 1]) << 8) | uint8_t(data[i + 2]);
        for (int shift : {18, 12, 6, 0}) out += alphabet[(n >> shift) & 63];
    }
    // One byte left: its 8 bits fill two characters, so "a" becomes "YQ==".
    if (i + 1 == data.size()) {
        uint32_t n = uint8_t(data[i]) << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == data.size()) {
        // Two bytes left: 16 bits need three characters, so "ab" becomes "YWI=".
        uint32_t n = (uint8_t(data[i]) << 16) | (uint8_t(data[i + 1]) << 8);
        for (int shift : {18, 12, 6}) out += alphabet[(n >> shift) & 63];
        out += '=';
    }
    return out;
}

// Installs a fresh recorder as the host for each test, so counts start at zero, and removes it
// afterwards so that later tests do not log into it. The test keeps its own pointer to read the
// calls.
class RecordingHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        recorder_ = std::make_shared<host::RecordingHost>();
        host::setHost(recorder_);
    }
    void TearDown() override { host::setHost(nullptr); }
    std::shared_ptr<host::RecordingHost> recorder_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// sret
// ---------------------------------------------------------------------------------------------

TEST(Sret, FormatsLikePrintfWithTheValuesOwnTypes) {
    EXPECT_STREQ(sret("%03d", 7), "007");
    EXPECT_STREQ(sret("%2d/%02d %02d:%02d", 3, 4, 5, 6), " 3/04 05:06");
    EXPECT_STREQ(sret("%.2f", 1.239), "1.24");
    EXPECT_STREQ(sret("%lf", 0.5), "0.500000");
    EXPECT_STREQ(sret("%s_%d", "pig_history", 12), "pig_history_12");
    EXPECT_STREQ(sret("%d", std::string("text")), "text");  // a string given to %d prints as the string
    // 123456789012 does not fit into 32 bits; the value's own type sets the width, not the plain
    // %d.
    EXPECT_STREQ(sret("%d pigs", 123456789012L), "123456789012 pigs");
    EXPECT_STREQ(sret("%lu", 42UL), "42");
    EXPECT_STREQ(sret("code %d", ResultCode::kFailed), "code 7");
    // A writable char array must be taken as text, just like a literal.
    char name[16] = "esa";
    EXPECT_STREQ(sret("%s.png", name), "esa.png");
}

TEST(Sret, OneTextIntoOnePlainDirectiveIsCopiedInPlace) {
    // The counters' formats take a shortcut past the formatter; the results are the
    // formatter's own, and any other directive still goes through it.
    struct Case {
        const char* format;
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
            {"%s", "1234万5678", "1234万5678"},
            {"+%s円", "12万", "+12万円"},
            {"%s", "100%", "100%"},    // a '%' in the value is no directive
            {"%s%%", "5", "5%"},       // a second directive: the formatter
            {"%5s|", "ab", "   ab|"},  // a width: the formatter
    };
    // The value is passed as std::string, the one-text case the table is about; the format is
    // printed on failure to tell the rows apart.
    for (const Case& c : cases) EXPECT_STREQ(sret(c.format, std::string(c.value)), c.shown) << c.format;
}

TEST(Sret, SameValueTypesShareOneResultOtherTypesDoNot) {
    const char* first = sret("%d", 1);
    // This call overwrites the text behind first, which is why first reads "2" below. A caller
    // must copy a result before calling sret() again with the same value types.
    const char* second = sret("%d", 2);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "2");

    const char* asInt = sret("%d", 3);
    const char* asFloat = sret("%.1f", 3.5f);
    // An int and a float have separate results, so asInt still reads "3" after the second call.
    EXPECT_NE(asInt, asFloat);
    EXPECT_STREQ(asInt, "3");
    EXPECT_STREQ(asFloat, "3.5");
}

TEST_F(RecordingHostTest, SretWithMismatchedValuesLogsOnceAndReturnsTheFormat) {
    // Too few values, too many and an incomplete directive all return the format unchanged. The
    // first two calls share a format, so four calls leave three log entries.
    EXPECT_STREQ(sret("%d and %d", 1), "%d and %d");
    EXPECT_STREQ(sret("%d and %d", 2), "%d and %d");
    EXPECT_STREQ(sret("only %d", 1, 2), "only %d");
    EXPECT_STREQ(sret("broken %", 1), "broken %");
    // Each broken format text is reported once.
    EXPECT_EQ(recorder_->count("clash_log"), 3u);
}

// ---------------------------------------------------------------------------------------------
// Base64 and gzip
// ---------------------------------------------------------------------------------------------

TEST(Decode64, PlainBase64) {
    struct Case {
        const char* text;
        // A std::string rather than a C string, because one expected result begins with a zero
        // byte.
        std::string expected;
    } cases[] = {
            {"YWJj", "abc"},
            {"YWI=", "ab"},
            {"YQ==", "a"},
            {"YQ", "a"},  // missing padding
            {"", ""},
            {"YQA=", "a"},                    // trailing zero bytes are removed
            {"AGE=", std::string("\0a", 2)},  // leading ones are not
            {"YW Jj", ""},                    // not Base64
            {"YWJj\n", ""},
            {"4pa8", "\xE2\x96\xBC"},
    };
    for (const Case& c : cases) EXPECT_EQ(decode64_do(c.text), c.expected) << c.text;
}

TEST(Decode64, GunzipsTheDecodedStream) {
    std::string document = R"({"coin_true":"123456789012345678901234567890","tutorial":"2"})";
    // The gzip trailer ends in zero bytes (the length is small), which Base64 decoding drops.
    std::string compressed = gzip(document);
    // Checks the premise: without a zero byte at the end, the next line would not exercise the
    // shortened trailer. The round trip works only because the decompressor accepts a trailer that
    // lost its zeros.
    ASSERT_EQ(compressed.back(), '\0');
    EXPECT_EQ(decode64(base64(compressed)), document);

    // 200000 bytes that compress well, so the output is far larger than the input; a different
    // letter at every seventh place makes misplaced blocks show.
    std::string large(200000, 'x');
    for (size_t i = 0; i < large.size(); i += 7) large[i] = char('a' + i % 26);
    EXPECT_EQ(decode64(base64(gzip(large))), large);
}

TEST_F(RecordingHostTest, Decode64OfDataThatIsNotGzipIsEmptyAndLogged) {
    // The first input is valid Base64 but not gzip, the second is not even Base64. Both end as an
    // empty string, with no exception reaching the caller.
    EXPECT_EQ(decode64(base64("plain text, not gzip")), "");
    EXPECT_EQ(decode64("%%%"), "");
    EXPECT_GE(recorder_->count("clash_log"), 2u);
}

TEST(Decompressor, AcceptsAShortTrailerButNotShortData) {
    std::string text(5000, 'q');
    for (size_t i = 0; i < text.size(); ++i) text[i] = char('a' + (i * 7919) % 26);
    std::string compressed = gzip(text);

    // A gzip trailer is 8 bytes, a checksum and a length of four each, so the cuts run from a
    // complete trailer to none at all. The compressed data before it stays whole.
    for (size_t cut = 0; cut <= 8; ++cut) {
        std::string out;
        Decompressor().decompress(out, compressed.data(), compressed.size() - cut);
        EXPECT_EQ(out, text) << "trailer cut by " << cut;
    }
    std::string out;
    // Half the input cuts into the compressed data itself, which must throw rather than return
    // partial text. Empty input throws too.
    EXPECT_THROW(Decompressor().decompress(out, compressed.data(), compressed.size() / 2), std::runtime_error);
    EXPECT_THROW(Decompressor().decompress(out, compressed.data(), 0), std::runtime_error);
}

TEST(Decompressor, ErrorTexts) {
    std::string text(10000, 'z');
    std::string compressed = gzip(text);
    // Returns the exception's text, or "no error", so each case compares in one line.
    auto messageOf = [](const Decompressor& d, const std::string& data) {
        try {
            std::string out;
            d.decompress(out, data.data(), data.size());
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // The limit is one below twice the compressed size, and the check on the input refuses it.
    // With 5000 the small input passes that check, but the 10000 bytes of output exceed the limit.
    EXPECT_EQ(messageOf(Decompressor(compressed.size() * 2 - 1), compressed),
              "size may use more memory than intended when decompressing");
    EXPECT_EQ(messageOf(Decompressor(5000), compressed),
              "size of output string will use more memory then intended when decompressing");
    std::string damaged = compressed;
    // Breaks the first byte of the gzip signature; the message that follows is zlib's own.
    damaged[0] = 'X';
    EXPECT_EQ(messageOf(Decompressor(), damaged), "incorrect header check");
    EXPECT_EQ(messageOf(Decompressor(), compressed), "no error");
}

// ---------------------------------------------------------------------------------------------
// Language and log channel
// ---------------------------------------------------------------------------------------------

TEST(Language, OnlyChineseKoreanAndJapaneseKeepTheirCode) {
    struct Case {
        const char* device;
        const char* code;
    } cases[] = {
            {"ja", "ja"}, {"ja_JP.UTF-8", "ja"}, {"zh", "zh"},    {"ko_KR", "ko"},
            {"de", "en"}, {"fr_FR.UTF-8", "en"}, {"en_US", "en"}, {"C", "en"},
    };
    for (const Case& c : cases) {
        engine::Application::getInstance()->setLanguageOverride(c.device);
        // The code is cached, so each row must drop it or would see the answer for the row before.
        resetCurrentLanguageCode();
        EXPECT_EQ(getCurrentLanguageCode(), c.code) << c.device;
    }
    // Computed once: a later change of the device language is not seen.
    engine::Application::getInstance()->setLanguageOverride("ja");
    resetCurrentLanguageCode();
    EXPECT_EQ(getCurrentLanguageCode(), "ja");
    // No reset follows this change, so the cached "ja" stays although "de" alone would give "en".
    engine::Application::getInstance()->setLanguageOverride("de");
    EXPECT_EQ(getCurrentLanguageCode(), "ja");
    // Clears the override and the cached code, so that this test's languages do not leak into
    // others.
    engine::Application::getInstance()->setLanguageOverride("");
    resetCurrentLanguageCode();
}

TEST_F(RecordingHostTest, GameLogAppendsFileAndLineAndReachesTheHost) {
    std::string message = "parse error!!";
    // gameLog() changes the string it is given: the file and line are appended to the caller's
    // message, and the same text goes to the host.
    gameLog(message, "Classes/System/Common/UserDefaultCache", 42);
    EXPECT_EQ(message, "parse error!! f=Classes/System/Common/UserDefaultCache l=42");

    auto calls = recorder_->callsTo("clash_log");
    ASSERT_EQ(calls.size(), 1u);
    // The JNI form of a method that takes two strings and returns nothing.
    EXPECT_EQ(calls[0].signature, "(Ljava/lang/String;Ljava/lang/String;)V");
    ASSERT_EQ(calls[0].args.size(), 2u);
    EXPECT_EQ(calls[0].args[0], host::Value(std::string("")));  // no user id before the store is loaded
    EXPECT_EQ(calls[0].args[1], host::Value(message));

    GAME_LOG("from the macro");
    calls = recorder_->callsTo("clash_log");
    ASSERT_EQ(calls.size(), 2u);
    std::string logged = std::get<std::string>(calls[1].args[1]);
    // rfind() from position 0 can match only at the start, so this is a prefix test. The path
    // before the file name depends on the build, so just its end is checked.
    EXPECT_EQ(logged.rfind("from the macro f=", 0), 0u);
    EXPECT_NE(logged.find("common_test.cpp l="), std::string::npos);
}

TEST(LogChannel, AHostWithoutTheMethodIgnoresTheLog) {
    auto recorder = std::make_shared<host::RecordingHost>();
    // The host is present but lacks the method, so the log call must find that out and drop the
    // message without recording a call.
    recorder->remove("clash_log");
    host::setHost(recorder);
    clashLog("nobody listens");
    EXPECT_EQ(recorder->calls().size(), 0u);
    host::setHost(nullptr);
    // With no host set, the call simply has to return.
    clashLog("no host at all");
}

TEST(Tablet, FlagIsFalseUntilSet) {
    EXPECT_FALSE(is_iPad());
    set_iPad(true);
    EXPECT_TRUE(is_iPad());
    // The flag outlives the test, so it is put back to false.
    set_iPad(false);
}
