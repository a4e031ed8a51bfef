// Music synthesis: each loop is a few bars long, as loud at its end as at its
// start (no fade) and without a jump where it starts again, in C major,
// deterministic; every screen finds a loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/sound_synth.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sq = 0;
  for (std::size_t i = from; i < to; ++i) sq += double(s[i]) * s[i];
  return std::sqrt(sq / double(to - from));
}

// The energy at `hz` over the whole signal (the Goertzel filter).
double energyAt(const std::vector<float>& s, double hz) {
  const double k = 2 * std::cos(2 * kPi * hz / kSynthSampleRate);
  double a = 0, b = 0;
  for (float v : s) {
    const double c = v + k * a - b;
    b = a;
    a = c;
  }
  return a * a + b * b - k * a * b;
}

TEST(MusicSynth, EveryLoopIsSeamlessAndInCMajor) {
  ASSERT_EQ(gameMusicNames().size(), 4u);
  for (const std::string& name : gameMusicNames()) {
    SCOPED_TRACE(name);
    platform::AudioClipPtr clip = synthesiseMusic(name);
    ASSERT_NE(clip, nullptr);
    const std::vector<float>& s = clip->samples;
    EXPECT_EQ(clip->name, name);
    EXPECT_EQ(clip->sampleRate, kSynthSampleRate);
    EXPECT_GE(clip->seconds(), 5.0);
    EXPECT_LE(clip->seconds(), 25.0);
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v) && std::fabs(v) < 0.9f; }));
    // No fade at either end: the last and the first 200 ms are not far under the loop's level.
    const std::size_t w = kSynthSampleRate / 5;
    const double whole = rms(s, 0, s.size());
    EXPECT_GT(rms(s, 0, w), whole * 0.3);
    EXPECT_GT(rms(s, s.size() - w, s.size()), whole * 0.3);
    // Across the loop point the signal steps no further than it does anywhere inside.
    float largestStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);
    // The energy of the C major scale's notes against the five others, over four octaves.
    double inKey = 0, outOfKey = 0;
    const bool scale[12] = {true, false, true, false, true, true, false, true, false, true, false, true};
    for (int note = 48; note < 96; ++note)
      (scale[note % 12] ? inKey : outOfKey) += energyAt(s, 440.0 * std::pow(2.0, (note - 69) / 12.0));
    EXPECT_GT(inKey, 10 * outOfKey);
  }
}

TEST(MusicSynth, LoopsAreDeterministicAndEveryScreenFindsOne) {
  for (const std::string& name : gameMusicNames()) EXPECT_EQ(synthesiseMusic(name), synthesiseMusic(name));
  EXPECT_EQ(synthesiseMusic("Music"), nullptr);
  EXPECT_EQ(synthesiseMusic("Music Classic"), nullptr);
  const std::pair<const char*, const char*> screens[] = {
      {"menu", "Music Menu"},       {"classic", "Music classic"}, {"miami", "Music miami"},
      {"soccer", "Music soccer"},   {"lottery", "Music Menu"},    {"a new machine", "Music Menu"},
      {"Menu", "Music Menu"},       {"", "Music Menu"}};
  for (const auto& [screen, track] : screens) EXPECT_EQ(musicFor(screen), track) << screen;
}

}  // namespace
