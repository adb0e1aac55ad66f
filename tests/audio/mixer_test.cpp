// The mixer on its own: levels, resampling, fades, suspension and the voice pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/Mixer.h"

namespace {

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
    EXPECT_NEAR(left[50], 0.5f * 0.5f * 0.5f, 1e-3);
}

TEST(Mixer, VoicesSumAndClipAtFullScale) {
    audio::Mixer mixer(4);
    audio::PcmData pcm = constant(1000, 24000);
    for (int i = 0; i < 3; ++i) mixer.start(&pcm, 0, 1.0f, false);
    std::vector<float> left = renderLeft(mixer, 10);
    EXPECT_FLOAT_EQ(left[5], 1.0f);
}

TEST(Mixer, SourceAtHalfTheRateLastsTwiceAsLong) {
    audio::Mixer mixer(2);
    mixer.setOutputFormat(44100, 2);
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
    std::vector<float> left = renderLeft(mixer, 1000);
    EXPECT_TRUE(mixer.isPlaying(voice));
    EXPECT_GT(left[999], 0.0f);
    mixer.stop(voice, false);
    EXPECT_FALSE(mixer.isPlaying(voice));
    EXPECT_EQ(mixer.playingCount(), 0);
}

TEST(Mixer, FadeOutTakesItsTimeThenEnds) {
    audio::Mixer mixer(2);
    audio::PcmData pcm = constant(44100, 10000);
    audio::VoiceId voice = mixer.start(&pcm, 0, 1.0f, false);
    mixer.stop(voice, true);
    int fadeFrames = int(audio::Mixer::kFadeOutSeconds * 44100);
    std::vector<float> left = renderLeft(mixer, fadeFrames / 2);
    EXPECT_TRUE(mixer.isPlaying(voice));
    EXPECT_LT(left.back(), left.front());
    renderLeft(mixer, fadeFrames);
    EXPECT_FALSE(mixer.isPlaying(voice));
}

TEST(Mixer, SuspendedMixerIsSilentAndHoldsItsPlace) {
    audio::Mixer mixer(2);
    audio::PcmData pcm = constant(500, 10000);
    audio::VoiceId voice = mixer.start(&pcm, 0, 1.0f, false);
    mixer.setSuspended(true);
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
    EXPECT_EQ(c.index, a.index);
    EXPECT_FALSE(mixer.isPlaying(a));  // the slot's new voice is not the old one
    mixer.setVolume(a, 0.0f);          // a stale id changes nothing
    EXPECT_TRUE(mixer.isPlaying(c));
    EXPECT_FALSE(mixer.start(nullptr, 0, 1.0f, false).valid());
    EXPECT_FALSE(mixer.start(&pcm, audio::Mixer::kMaxBuses, 1.0f, false).valid());
}

}  // namespace
