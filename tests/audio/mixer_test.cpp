// The mixer on its own: levels, resampling, fades, suspension and the voice pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/Mixer.h"

namespace {

// Exercises audio::Mixer directly, without banks or a studio system. Sources are mostly constant
// signals, so a level can be worked out by hand and a voice's life follows from its frame count.
// The tests start voices, render through renderLeft, and look at the samples or at isPlaying. The
// mixer keeps a pointer to the PCM it is given, so each test holds the source in a local that
// stays alive while it renders. The last test runs two mixers side by side to compare advancing
// with rendering.
audio::PcmData constant(size_t frames, int16_t value, uint32_t rate = 44100) {
    audio::PcmData pcm;
    pcm.sampleRate = rate;
    pcm.samples.assign(frames, value);
    return pcm;
}

// Renders `frames` stereo frames and returns the left channel.
std::vector<float> renderLeft(audio::Mixer& mixer, int frames) {
    std::vector<float> out(size_t(frames) * 2);
    mixer.render(out.data(), frames);
    std::vector<float> left(static_cast<size_t>(frames));
    // The output is interleaved left, right, so frame i has its left sample at 2 * i.
    for (int i = 0; i < frames; ++i) left[size_t(i)] = out[size_t(2 * i)];
    return left;
}

TEST(Mixer, LevelIsVolumeTimesBusVolume) {
    audio::Mixer mixer(4);
    audio::PcmData pcm = constant(1000, 16384);  // half scale
    mixer.start(&pcm, 1, 0.5f, false);
    mixer.setBusVolume(1, 0.5f);
    renderLeft(mixer, 100);  // the level ramps to the new bus volume over one buffer
    std::vector<float> left = renderLeft(mixer, 100);
    // 16384 / 32768 = 0.5, times the voice's 0.5, times the bus's 0.5, gives 0.125.
    EXPECT_NEAR(left[50], 0.5f * 0.5f * 0.5f, 1e-3);
}

TEST(Mixer, VoicesSumAndClipAtFullScale) {
    audio::Mixer mixer(4);
    audio::PcmData pcm = constant(1000, 24000);
    // Each voice is at 24000 / 32768, about 0.73, so three add up to about 2.2 and have to be cut
    // to 1.0.
    for (int i = 0; i < 3; ++i) mixer.start(&pcm, 0, 1.0f, false);
    std::vector<float> left = renderLeft(mixer, 10);
    EXPECT_FLOAT_EQ(left[5], 1.0f);
}

TEST(Mixer, SourceAtHalfTheRateLastsTwiceAsLong) {
    audio::Mixer mixer(2);
    mixer.setOutputFormat(44100, 2);
    // 1000 frames at 22050 Hz fill 2000 output frames at 44100 Hz. The voice must still play after
    // 1990 and be gone after 2010.
    audio::PcmData pcm = constant(1000, 1000, 22050);
    audio::VoiceId voice = mixer.start(&pcm, 0, 1.0f, false);
    renderLeft(mixer, 1990);
    EXPECT_TRUE(mixer.isPlaying(voice));
    renderLeft(mixer, 20);
    EXPECT_FALSE(mixer.isPlaying(voice));
}

TEST(Mixer, LoopingVoiceWrapsAndImmediateStopEndsIt) {
    audio::Mixer mixer(2);
    audio::PcmData pcm = constant(100, 1000);
    audio::VoiceId voice = mixer.start(&pcm, 0, 1.0f, true);
    // Ten times the length of the source, so a last sample above zero shows that the loop was
    // still feeding the output.
    std::vector<float> left = renderLeft(mixer, 1000);
    EXPECT_TRUE(mixer.isPlaying(voice));
    EXPECT_GT(left[999], 0.0f);
    // Without a fade the voice ends inside the call; no render is needed before its slot is free.
    mixer.stop(voice, false);
    EXPECT_FALSE(mixer.isPlaying(voice));
    EXPECT_EQ(mixer.playingCount(), 0);
}

TEST(Mixer, FadeOutTakesItsTimeThenEnds) {
    audio::Mixer mixer(2);
    audio::PcmData pcm = constant(44100, 10000);
    audio::VoiceId voice = mixer.start(&pcm, 0, 1.0f, false);
    // With a fade the voice stays alive and keeps its slot until enough frames have been rendered.
    mixer.stop(voice, true);
    int fadeFrames = int(audio::Mixer::kFadeOutSeconds * 44100);
    std::vector<float> left = renderLeft(mixer, fadeFrames / 2);
    EXPECT_TRUE(mixer.isPlaying(voice));
    EXPECT_LT(left.back(), left.front());
    // Together with the half already rendered this is one and a half fades, so rounding of the
    // frame count can't leave the voice alive.
    renderLeft(mixer, fadeFrames);
    EXPECT_FALSE(mixer.isPlaying(voice));
}

TEST(Mixer, SuspendedMixerIsSilentAndHoldsItsPlace) {
    audio::Mixer mixer(2);
    audio::PcmData pcm = constant(500, 10000);
    audio::VoiceId voice = mixer.start(&pcm, 0, 1.0f, false);
    mixer.setSuspended(true);
    // Four times the length of the source: had the position moved, the voice would have ended. The
    // 600 frames after resuming do cover its 500.
    std::vector<float> left = renderLeft(mixer, 2000);
    EXPECT_EQ(*std::max_element(left.begin(), left.end()), 0.0f);
    EXPECT_TRUE(mixer.isPlaying(voice));
    mixer.setSuspended(false);
    renderLeft(mixer, 600);
    EXPECT_FALSE(mixer.isPlaying(voice));
}

TEST(Mixer, FullPoolRefusesAndOldIdsStayDead) {
    audio::Mixer mixer(2);
    audio::PcmData pcm = constant(100, 1000);
    audio::VoiceId a = mixer.start(&pcm, 0, 1.0f, false);
    audio::VoiceId b = mixer.start(&pcm, 0, 1.0f, false);
    EXPECT_TRUE(a.valid() && b.valid());
    EXPECT_FALSE(mixer.start(&pcm, 0, 1.0f, false).valid());
    mixer.stop(a, false);
    audio::VoiceId c = mixer.start(&pcm, 0, 1.0f, false);
    ASSERT_TRUE(c.valid());
    // The freed slot is used again, so the index alone can't tell the voices apart and an id has
    // to carry more than that.
    EXPECT_EQ(c.index, a.index);
    EXPECT_FALSE(mixer.isPlaying(a));  // the slot's new voice is not the old one
    mixer.setVolume(a, 0.0f);          // a stale id changes nothing
    EXPECT_TRUE(mixer.isPlaying(c));
    EXPECT_FALSE(mixer.start(nullptr, 0, 1.0f, false).valid());
    EXPECT_FALSE(mixer.start(&pcm, audio::Mixer::kMaxBuses, 1.0f, false).valid());
}

}  // namespace

// A mixer that only moves its voices on (the silent null device) must be where a mixing one is:
// the same samples when both render again, and the same voices ended.
TEST(Mixer, AdvanceLeavesVoicesWhereRenderWould) {
    struct Case {
        const char* name;
        size_t frames;  // source length
        uint32_t rate;  // source rate (the output runs at 44100)
        bool loop;
        bool fadeOut;  // stopped with a fade before the buffers run
        int buffers;   // buffers advanced before the one compared
        int bufferFrames;
    };
    // The lengths place each ending on purpose. Three buffers of 735 make 2205 frames: a
    // 2500-frame source then ends inside the next buffer, which reaches 2940, while a 1000-frame
    // source is already over.
    const Case cases[] = {
            {"one shot still playing", 5000, 44100, false, false, 3, 735},
            {"one shot ending inside the compared buffer", 2500, 44100, false, false, 3, 735},
            {"one shot ended while advancing", 1000, 44100, false, false, 3, 735},
            {"loop wrapping several times", 300, 44100, true, false, 5, 735},
            {"loop at another rate", 777, 22050, true, false, 4, 512},
            {"resampled one shot", 3000, 32000, false, false, 4, 700},
            {"fade out ending while advancing", 50000, 44100, true, true, 4, 735},
            {"fade out ending in the compared buffer", 50000, 44100, false, true, 1, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio::PcmData pcm;
        pcm.sampleRate = c.rate;
        // Neighbouring samples differ, so a voice that is off by even one frame gives different
        // output; a constant signal would hide that. The modulus keeps values within 16 bits.
        for (size_t i = 0; i < c.frames; ++i) pcm.samples.push_back(static_cast<int16_t>((i * 37) % 20000));
        audio::Mixer mixing(2), moving(2);
        audio::VoiceId a = mixing.start(&pcm, 0, 0.8f, c.loop);
        audio::VoiceId b = moving.start(&pcm, 0, 0.8f, c.loop);
        if (c.fadeOut) {
            mixing.stop(a, true);
            moving.stop(b, true);
        }
        for (int i = 0; i < c.buffers; ++i) {
            renderLeft(mixing, c.bufferFrames);
            // Must move the position just as rendering does, wraps included. For the 300-frame
            // loop, 5 x 735 = 3675 frames is 12 passes plus 75.
            moving.advance(c.bufferFrames);
        }
        EXPECT_EQ(mixing.isPlaying(a), moving.isPlaying(b));
        // Compared exactly, without tolerance, so position, fractional step when resampling, and
        // fade level must all match. This call also moves both mixers on, which is why isPlaying
        // is checked before and after it.
        EXPECT_EQ(renderLeft(mixing, c.bufferFrames), renderLeft(moving, c.bufferFrames));
        EXPECT_EQ(mixing.isPlaying(a), moving.isPlaying(b));
    }
}
