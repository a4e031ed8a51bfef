// AudioMixer: a clip plays once or loops without a gap, is stepped through
// at another rate, voices add up, a restart begins again, a volume change
// glides over one buffer, and odd volumes are silence.
#include "platform/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace platform;

namespace {

AudioClipPtr clipOf(std::vector<float> samples, int rate = 48000) {
  auto c = std::make_shared<AudioClip>();
  c->sampleRate = rate;
  c->samples = std::move(samples);
  return c;
}

std::vector<float> mixed(AudioMixer& m, std::size_t frames, int rate = 48000) {
  std::vector<float> out(frames, 99.0f);  // every sample is written
  m.mix(out.data(), frames, rate);
  return out;
}

void expectSamples(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "sample " << i;
}

TEST(AudioMixer, AClipPlaysOnceOrLoopsWithoutAGap) {
  AudioMixer m;
  m.start(0, clipOf({0.1f, 0.2f, 0.3f, 0.4f, 0.5f}), 1.0f, false);
  expectSamples(mixed(m, 8), {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0, 0, 0});
  EXPECT_FALSE(m.playing(0));
  m.start(1, clipOf({0.1f, 0.2f, 0.3f, 0.4f, 0.5f}), 0.5f, true);
  expectSamples(mixed(m, 6), {0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.05f});
  expectSamples(mixed(m, 6), {0.1f, 0.15f, 0.2f, 0.25f, 0.05f, 0.1f});  // on across buffers
  EXPECT_TRUE(m.playing(1));
}

TEST(AudioMixer, AnotherRateIsSteppedThroughAndALoopLeadsIntoItsStart) {
  AudioMixer m;
  m.start(3, clipOf({0.0f, 0.4f, 0.8f}, 24000), 1.0f, true);
  // Half steps: the midpoints between samples, the last one's towards the first.
  expectSamples(mixed(m, 8), {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.4f, 0.0f, 0.2f});
  // Unknown ids are taken on.
  EXPECT_GE(m.voiceCount(), 4u);
}

TEST(AudioMixer, VoicesAddUpAndARestartBeginsAgain) {
  AudioMixer m;
  AudioClipPtr a = clipOf({0.1f, 0.1f, 0.1f, 0.1f}), b = clipOf({0.2f, 0.3f, 0.4f, 0.5f});
  m.start(0, a, 1.0f, false);
  m.start(1, b, 1.0f, false);
  expectSamples(mixed(m, 2), {0.3f, 0.4f});
  EXPECT_EQ(m.start(1, b, 1.0f, false), b);  // the clip it played is handed back
  expectSamples(mixed(m, 2), {0.3f, 0.4f});
  EXPECT_EQ(m.stop(0), a);
  expectSamples(mixed(m, 2), {0.4f, 0.5f});
  EXPECT_EQ(m.stop(7), nullptr);  // an id never used
}

TEST(AudioMixer, AVolumeChangeGlidesOverOneBuffer) {
  AudioMixer m;
  m.start(0, clipOf(std::vector<float>(64, 1.0f)), 1.0f, true);
  expectSamples(mixed(m, 4), {1, 1, 1, 1});
  m.setVolume(0, 0.0f);
  expectSamples(mixed(m, 4), {0.75f, 0.5f, 0.25f, 0.0f});
  expectSamples(mixed(m, 4), {0, 0, 0, 0});
  m.setVolume(0, 0.5f);
  expectSamples(mixed(m, 2), {0.25f, 0.5f});
  expectSamples(mixed(m, 2), {0.5f, 0.5f});
}

TEST(AudioMixer, OddVolumesAndClipsAreSilence) {
  AudioMixer m;
  m.start(0, clipOf({0.5f, 0.5f}), NAN, false);
  m.start(1, clipOf({0.5f, 0.5f}), -1.0f, false);
  m.start(2, clipOf({}), 1.0f, true);
  m.start(3, clipOf({0.5f}, 0), 1.0f, true);
  m.start(4, nullptr, 1.0f, true);
  expectSamples(mixed(m, 3), {0, 0, 0});
  m.setVolume(0, NAN);
  EXPECT_EQ(m.start(UINT32_MAX, clipOf({1.0f}), 1.0f, false), nullptr);
  expectSamples(mixed(m, 2, 0), {0, 0});  // no rate: silence
}

}  // namespace
