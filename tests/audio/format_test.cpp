// The bank and WAV readers: what the generator writes reads back, and malformed files
// are refused with a reason instead of being half-read.
#include <gtest/gtest.h>

#include <string>

#include "audio/AudioLog.h"
#include "audio/BankFile.h"
#include "audio/Wav.h"
#include "tests/audio/AudioTestSupport.h"

namespace {

// Checks the bank parser, the WAV parser and the audio log formatter on bytes built in memory,
// without starting a runtime. Good input comes from BankBuilder and encodeWav and must read back
// unchanged. Bad input comes from tables of manifest texts, turned into bytes by bytesOf, or from
// a valid WAV image with a few bytes altered. A refusal must give both the right result code and a
// non-empty reason.
std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(BankFile, BuilderOutputReadsBack) {
    audio::BankBuilder builder;
    builder.addBus("b1");
    builder.addEvent("e1", "b1", true, {1, 2, 3});
    builder.addEvent("e2", "b1", false, {4, 5});
    builder.addString("e1", "event:/daytime");
    audio::BankImage image;
    std::string error;
    ASSERT_EQ(audio::parseBank(builder.bytes(), &image, &error), audio::Result::Ok) << error;
    ASSERT_EQ(image.events.size(), 2u);
    EXPECT_EQ(image.buses, std::vector<std::string>{"b1"});
    EXPECT_TRUE(image.events[0].loop);
    EXPECT_FALSE(image.events[1].loop);
    // Payloads are laid end to end in the order added. The first takes 3 bytes, so the second
    // starts at offset 3, where its first byte is 4.
    EXPECT_EQ(image.events[1].offset, 3u);
    EXPECT_EQ(image.data[image.events[1].offset], 4);
    ASSERT_EQ(image.strings.size(), 1u);
    EXPECT_EQ(image.strings[0].path, "event:/daytime");
}

TEST(BankFile, MalformedManifestsAreRefused) {
    // Two rows test the range arithmetic. Range 2+4 ends at 6 with only 3 bytes after the data
    // line. The huge offset is the largest 64-bit value, so adding its length of 1 wraps to 0 and
    // would pass a plain sum check.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
            {"empty", ""},
            {"no header", "hello\ndata\n"},
            {"other version", "pigfarm-bank 2\ndata\n"},
            {"no data line", "pigfarm-bank 1\nbus b\n"},
            {"unknown entry", "pigfarm-bank 1\nsound x\ndata\n"},
            {"event without bus", "pigfarm-bank 1\nevent e data=0+0\ndata\n"},
            {"bad loop flag", "pigfarm-bank 1\nevent e bus=b loop=2 data=0+0\ndata\n"},
            {"bad range", "pigfarm-bank 1\nevent e bus=b data=0-4\ndata\n"},
            {"range past the end", "pigfarm-bank 1\nevent e bus=b data=2+4\ndata\nabc"},
            {"huge offset", "pigfarm-bank 1\nevent e bus=b data=18446744073709551615+1\ndata\n"},
            {"string without path", "pigfarm-bank 1\nstring e\ndata\n"},
    };
    for (const auto& c : cases) {
        audio::BankImage image;
        std::string error;
        EXPECT_EQ(audio::parseBank(bytesOf(c.text), &image, &error), audio::Result::ErrFileBad) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // A refused bank must not leave events behind, even when the fault shows up only after an
        // event line has been read.
        EXPECT_TRUE(image.events.empty()) << c.name;
    }
}

TEST(BankFile, IdsAreStableAndDistinct) {
    // Banks refer to events and buses by id and the strings bank maps ids to paths, so both sides
    // must derive the same id from one path.
    EXPECT_EQ(audio::idForPath("event:/pig0"), audio::idForPath("event:/pig0"));
    EXPECT_NE(audio::idForPath("event:/pig0"), audio::idForPath("event:/pig1"));
    EXPECT_EQ(audio::idForPath("bus:/SE").size(), 16u);
}

TEST(Wav, EncodedPcmReadsBack) {
    audio::PcmData pcm;
    pcm.sampleRate = 22050;
    pcm.channels = 2;
    // The values include both ends of the 16-bit range, where a sign or scaling slip would show.
    // Four interleaved samples in two channels make two frames.
    pcm.samples = {1, -1, 32767, -32768};
    audio::PcmData back;
    // The pointer and the size come from two separate encodings. Both temporaries live until the
    // parse returns, and equal input gives equal length.
    ASSERT_EQ(audio::parseWav(audio::encodeWav(pcm).data(), audio::encodeWav(pcm).size(), &back), audio::Result::Ok);
    EXPECT_EQ(back.sampleRate, 22050u);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.samples, pcm.samples);
    EXPECT_EQ(back.frames(), 2u);
}

TEST(Wav, MalformedImagesAreRefused) {
    std::vector<uint8_t> good = audio_test::sineWav(100);
    // Overwrites bytes of a copy, so the rows stay independent. The patch must fit inside the
    // image, because it does not grow the copy.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> copy = good;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + long(at));
        return copy;
    };
    // The offsets follow the plain 44-byte PCM header: format tag at 20, channels at 22, bits per
    // sample at 34, data size at 40. Cutting at 36 removes the data chunk whole. ErrFormat marks a
    // well-formed file of an unsupported kind, ErrFileBad a broken structure.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        audio::Result expected;
    } cases[] = {
            {"too short", {'R', 'I', 'F', 'F'}, audio::Result::ErrFileBad},
            {"not RIFF", patched(0, {'X'}), audio::Result::ErrFileBad},
            {"8-bit", patched(34, {8, 0}), audio::Result::ErrFormat},
            {"compressed", patched(20, {3, 0}), audio::Result::ErrFormat},
            {"six channels", patched(22, {6, 0}), audio::Result::ErrFormat},
            {"data chunk past the end", patched(40, {0xff, 0xff, 0xff, 0x7f}), audio::Result::ErrFileBad},
            {"no data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36), audio::Result::ErrFileBad},
    };
    for (const auto& c : cases) {
        audio::PcmData out;
        std::string error;
        EXPECT_EQ(audio::parseWav(c.bytes.data(), c.bytes.size(), &out, &error), c.expected) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(AudioLog, LinesNameFrameWhatAndWhere) {
    using Kind = audio::AudioLogEntry::Kind;
    const struct {
        audio::AudioLogEntry entry;
        const char* line;
    } cases[] = {
            {{Kind::InstanceStarted, "event:/esa", "bus:/SE", 1.5f}, "42 start event:/esa bus:/SE 1.50"},
            {{Kind::BusVolume, "", "bus:/BGM", 0.0f}, "42 volume bus:/BGM 0.00"},
            {{Kind::BusStopAll, "", "bus:/NOTPAUSE_BGM", 0.0f}, "42 stop bus:/NOTPAUSE_BGM"},
            {{Kind::MixerSuspended, "", "", 0.0f}, "42 suspend"},
            {{Kind::MixerResumed, "", "", 0.0f}, "42 resume"},
    };
    // The volume is printed with two decimals for starts and bus volumes. Stop, suspend and resume
    // lines leave it out, though their entries carry 0.
    for (const auto& c : cases) EXPECT_EQ(audio::formatAudioLogLine(42, c.entry), c.line);

    std::ostringstream out;
    long long frame = 7;
    // The frame is asked for at each write, not once at creation: the counter moves from 7 to 9
    // and the second line shows 9.
    audio::AudioLogSink sink = audio::makeAudioLogWriter(out, [&] { return frame; });
    sink(cases[0].entry);
    frame = 9;
    sink(cases[3].entry);
    EXPECT_EQ(out.str(), "7 start event:/esa bus:/SE 1.50\n9 suspend\n");
}

}  // namespace
