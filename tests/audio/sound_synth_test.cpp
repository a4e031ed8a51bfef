// Sound synthesis: every game sound exists with a sensible length and level,
// clean ends and no DC; it is deterministic; the sweeps and the meter's
// arpeggios go the right way and the piano cheers grow from 1 to 3; the sound
// table takes its volumes.
#include "audio/sound_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

using platform::AudioClipPtr;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Peak is the largest absolute sample, so a negative swing counts as much as a positive one. Mean
// is signed and exposes any DC offset.
struct Stats {
  double seconds, peak, rms, mean;
};

// One pass gathers the peak, the sum of squares and the plain sum, in double so that long clips of
// float samples lose little to rounding. The vector must not be empty, since rms and mean divide
// by its size.
Stats stats(const std::vector<float>& s, int rate) {
  double peak = 0, sq = 0, sum = 0;
  for (float v : s) {
    peak = std::max(peak, double(std::fabs(v)));
    sq += double(v) * v;
    sum += v;
  }
  const double n = double(s.size());
  return {n / rate, peak, std::sqrt(sq / n), sum / n};
}

// Mean frequency of a stretch of signal from the energy of its slope: a plain
// measure of how bright or high it sounds.
double brightnessHz(const std::vector<float>& s, std::size_t from, std::size_t to, int rate) {
  // Here e is the signal's energy and d that of its sample-to-sample differences. Each step needs
  // the sample before it, so the loop starts at from + 1, and `to` is exclusive.
  double e = 0, d = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    e += double(s[i]) * s[i];
    d += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
  }
  // A sine of frequency f has differences about 2*pi*f/rate times its own size, so the root of d/e
  // scales back to f. For example, 1000 Hz at 48000 samples a second gives a ratio near 0.1308 and
  // a result of about 999 Hz. Silence has no energy and returns 0 instead of dividing by zero.
  return e > 0 ? std::sqrt(d / e) * rate / (2 * kPi) : 0;
}

struct Expect {
  const char* name;
  double minSeconds, maxSeconds;
};

const Expect kExpected[] = {
    {"Click", 0.04, 0.1},        {"Woosh1", 0.3, 0.8},        {"Woosh2", 0.3, 0.8},
    {"Spinning", 1.0, 1.5},      {"Blob", 0.08, 0.3},         {"Win Coins", 0.5, 1.5},
    {"Bar Up", 0.1, 0.8},        {"Bar Down", 0.1, 0.8},      {"Piano Cheer 1", 0.8, 2.5},
    {"Piano Cheer 2", 0.8, 2.5}, {"Piano Cheer 3", 0.8, 2.5},
};

class SoundSynthTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the synthesis cost is paid once. The tests
  // share these clips and must only read them.
  static void SetUpTestSuite() {
    for (const std::string& n : gameSoundNames()) clips().push_back(synthesiseSound(n));
  }
  static std::vector<AudioClipPtr>& clips() {
    static std::vector<AudioClipPtr> c;
    return c;
  }
  // Looks a clip up by exact name, skipping null entries. A missing name throws, which fails the
  // calling test with the name in the message instead of dereferencing null.
  static const platform::AudioClip& clip(const std::string& name) {
    for (const AudioClipPtr& c : clips())
      if (c && c->name == name) return *c;
    throw std::runtime_error("no clip " + name);
  }
};

TEST_F(SoundSynthTest, TheElevenNamesInTableOrder) {
  std::vector<std::string> want;
  for (const Expect& e : kExpected) want.emplace_back(e.name);
  EXPECT_EQ(gameSoundNames(), want);
}

TEST_F(SoundSynthTest, EverySoundHasASensibleLengthLevelAndCleanEnds) {
  for (const Expect& e : kExpected) {
    SCOPED_TRACE(e.name);
    const platform::AudioClip& c = clip(e.name);
    EXPECT_EQ(c.sampleRate, kSynthSampleRate);
    Stats st = stats(c.samples, c.sampleRate);
    EXPECT_GE(st.seconds, e.minSeconds);
    EXPECT_LE(st.seconds, e.maxSeconds);
    EXPECT_LT(st.peak, 0.95);  // headroom below full scale, no clipping
    EXPECT_GT(st.peak, 0.1);   // the quietest (the clicks) are set well under the cheers, not silent
    EXPECT_GT(st.rms, 0.005);
    EXPECT_LT(st.rms, st.peak * 0.8);
    EXPECT_LT(std::fabs(st.mean), 0.003);  // no DC
    EXPECT_TRUE(std::all_of(c.samples.begin(), c.samples.end(), [](float v) { return std::isfinite(v); }));
    // Faded in and out: nothing jumps at either end.
    EXPECT_LT(std::fabs(c.samples.front()), 0.01);
    EXPECT_LT(std::fabs(c.samples.back()), 0.01);
    EXPECT_LT(std::fabs(c.samples[c.samples.size() - 2]), 0.01);
  }
}

// Figures of each sound as the game first shipped it (the meter's steps as
// they were reworked into arpeggios): the loudness (RMS) of twelve equal
// stretches and the brightness of four. The synthesis may be reworked for
// speed, but it must still make these sounds; their level is the mix's
// (docs/sound.md), so the stretches are compared in proportion to the whole.
struct Reference {
  const char* name;
  std::size_t samples;
  // Covers consecutive twelfths of the clip, from start to end; brightHz below does the same with
  // quarters.
  double rms[12];
  double brightHz[4];
};

const Reference kReference[] = {
    {"Click", 2880, {0.25350, 0.09842, 0.05178, 0.02811, 0.01552, 0.00963, 0.00612, 0.00376, 0.00230, 0.00140, 0.00076, 0.00013}, {2270, 695, 298, 194}},
    {"Woosh1", 24000, {0.00479, 0.02282, 0.06237, 0.09482, 0.13400, 0.16402, 0.11969, 0.09250, 0.06060, 0.03190, 0.01345, 0.00266}, {1834, 2364, 2933, 3856}},
    {"Woosh2", 28800, {0.03188, 0.12432, 0.18536, 0.16094, 0.11159, 0.08157, 0.05554, 0.03661, 0.01982, 0.01288, 0.00448, 0.00144}, {3414, 2552, 1807, 1242}},
    {"Spinning", 62400, {0.07765, 0.08931, 0.08989, 0.08721, 0.09747, 0.09319, 0.09479, 0.09789, 0.08842, 0.09138, 0.06911, 0.01486}, {1088, 1199, 1176, 1207}},
    {"Blob", 7680, {0.41680, 0.39765, 0.29479, 0.21935, 0.16300, 0.12185, 0.08997, 0.06721, 0.04986, 0.03749, 0.02734, 0.01223}, {467, 725, 806, 825}},
    {"Win Coins", 48000, {0.15928, 0.16744, 0.16995, 0.15241, 0.15512, 0.12526, 0.09017, 0.06525, 0.04767, 0.03543, 0.02614, 0.01504}, {3802, 3660, 2792, 2459}},
    {"Bar Up", 26400, {0.03544, 0.05113, 0.06555, 0.07356, 0.06136, 0.05228, 0.04432, 0.03731, 0.03178, 0.02700, 0.02106, 0.00645}, {945, 1111, 877, 833}},
    {"Bar Down", 28800, {0.05810, 0.06773, 0.07165, 0.07261, 0.06357, 0.05434, 0.04694, 0.04081, 0.03543, 0.02980, 0.02508, 0.00780}, {1001, 693, 601, 571}},
    {"Piano Cheer 1", 62400, {0.17766, 0.16530, 0.24097, 0.25090, 0.16152, 0.10042, 0.06099, 0.03586, 0.02899, 0.03373, 0.03684, 0.02078}, {525, 713, 790, 595}},
    {"Piano Cheer 2", 86400, {0.13338, 0.12717, 0.15688, 0.23126, 0.14031, 0.08631, 0.05133, 0.03113, 0.02630, 0.02415, 0.01938, 0.01108}, {1321, 1292, 885, 817}},
    {"Piano Cheer 3", 115200, {0.14716, 0.18443, 0.16615, 0.10939, 0.05646, 0.03064, 0.02272, 0.01845, 0.01192, 0.00590, 0.00506, 0.00386}, {2627, 1864, 1003, 985}}
};

TEST_F(SoundSynthTest, EverySoundKeepsItsShippedLoudnessAndBrightness) {
  for (const Reference& ref : kReference) {
    SCOPED_TRACE(ref.name);
    const auto& s = clip(ref.name).samples;
    ASSERT_EQ(s.size(), ref.samples);
    double rms[12], sum = 0, refSum = 0;
    for (std::size_t k = 0; k < 12; ++k) {
      std::vector<float> part(s.begin() + std::ptrdiff_t(s.size() * k / 12), s.begin() + std::ptrdiff_t(s.size() * (k + 1) / 12));
      rms[k] = stats(part, kSynthSampleRate).rms;
      sum += rms[k];
      refSum += ref.rms[k];
    }
    for (std::size_t k = 0; k < 12; ++k) {
      SCOPED_TRACE(k);
      EXPECT_NEAR(rms[k] * refSum / sum, ref.rms[k], 0.0005 + 0.01 * ref.rms[k]);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      EXPECT_NEAR(brightnessHz(s, s.size() * k / 4, s.size() * (k + 1) / 4, kSynthSampleRate), ref.brightHz[k],
                  2 + 0.01 * ref.brightHz[k]);
    }
  }
}

TEST_F(SoundSynthTest, SynthesisIsDeterministic) {
  for (const std::string& n : gameSoundNames()) {
    SCOPED_TRACE(n);
    // Samples are compared for exact equality with the clip made during suite setup. Noise whose
    // state carried over from one call to the next would fail here.
    EXPECT_EQ(synthesiseSound(n)->samples, clip(n).samples);
  }
}

TEST_F(SoundSynthTest, UnknownNamesGiveNoClip) {
  // Names match exactly, as in the manager's Play: a different letter case or a trailing space
  // yields null, not the nearest sound.
  EXPECT_EQ(synthesiseSound("blob"), nullptr);
  EXPECT_EQ(synthesiseSound("Blob "), nullptr);
  EXPECT_EQ(synthesiseSound(""), nullptr);
}

struct Glide {
  const char* name;
  bool rises;
  double early[2], late[2];  // stretches compared, in seconds
};

TEST_F(SoundSynthTest, SweepsAndArpeggiosGoTheirWay) {
  // Woosh1 rises and Woosh2 falls, so the wind-up and its release differ;
  // the meter's step up climbs its four notes and the step down falls (each
  // note's start against the last's).
  const Glide glides[] = {{"Woosh1", true, {0.05, 0.2}, {0.25, 0.4}},
                          {"Woosh2", false, {0.06, 0.24}, {0.3, 0.48}},
                          {"Blob", true, {0.016, 0.064}, {0.08, 0.128}},
                          {"Bar Up", true, {0.0, 0.04}, {0.14, 0.2}},
                          {"Bar Down", false, {0.0, 0.05}, {0.17, 0.23}}};
  for (const Glide& g : glides) {
    SCOPED_TRACE(g.name);
    const auto& s = clip(g.name).samples;
    auto at = [](double t) { return std::size_t(t * kSynthSampleRate); };
    double early = brightnessHz(s, at(g.early[0]), at(g.early[1]), kSynthSampleRate);
    double late = brightnessHz(s, at(g.late[0]), at(g.late[1]), kSynthSampleRate);
    if (g.rises)
      EXPECT_GT(late, early * 1.2);
    else
      EXPECT_LT(late * 1.2, early);
  }
}

TEST_F(SoundSynthTest, ThePianoCheersGrowLongerAndBrighter) {
  // Starting from zero makes the first cheer pass easily; each later one must be over 0.2 s longer
  // and over 20% brighter than the one before.
  double prevSeconds = 0, prevBright = 0;
  for (const char* n : {"Piano Cheer 1", "Piano Cheer 2", "Piano Cheer 3"}) {
    SCOPED_TRACE(n);
    const auto& c = clip(n);
    double bright = brightnessHz(c.samples, 0, c.samples.size(), c.sampleRate);
    EXPECT_GT(c.seconds(), prevSeconds + 0.2);
    EXPECT_GT(bright, prevBright * 1.2);
    prevSeconds = c.seconds();
    prevBright = bright;
  }
}

TEST_F(SoundSynthTest, TheCoinsAreBrightAndTheSpinIsAWhirrOfTicks) {
  EXPECT_GT(brightnessHz(clip("Win Coins").samples, 0, clip("Win Coins").samples.size(), kSynthSampleRate),
            1500);
  // The reels tick: the loudness, taken in 5 ms windows, rises and falls many times a second.
  const auto& s = clip("Spinning").samples;
  const std::size_t w = kSynthSampleRate / 200;
  std::vector<double> env;
  // Each window keeps its largest absolute sample, and a remainder shorter than a window is
  // dropped.
  for (std::size_t i = 0; i + w <= s.size(); i += w) {
    double e = 0;
    for (std::size_t j = i; j < i + w; ++j) e = std::max(e, double(std::fabs(s[j])));
    env.push_back(e);
  }
  const double avg = std::accumulate(env.begin(), env.end(), 0.0) / double(env.size());
  int peaks = 0;
  // Strictly above the left neighbour but only level with the right means a flat top counts once:
  // in 0.1, 0.5, 0.5, 0.1 just the first 0.5 is a peak. The 1.3 factor leaves out small ripples
  // around the average.
  for (std::size_t i = 1; i + 1 < env.size(); ++i)
    if (env[i] > env[i - 1] && env[i] >= env[i + 1] && env[i] > avg * 1.3) ++peaks;
  EXPECT_GE(peaks, 15);  // about 20 ticks a second over 1.3 s
  EXPECT_LE(peaks, 40);
}

TEST_F(SoundSynthTest, TheSoundTableTakesVolumesByNameAndDefaultsToOne) {
  // A volume of 0 must be kept as a real setting, not taken for a missing one, and a name that is
  // no game sound must add no row.
  std::vector<Sound> table = buildGameSounds({{"Blob", 0.4f}, {"Piano Cheer 3", 0.0f}, {"Nonsense", 0.2f}});
  ASSERT_EQ(table.size(), gameSoundNames().size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].name);
    EXPECT_EQ(table[i].name, gameSoundNames()[i]);
    ASSERT_NE(table[i].clip, nullptr);
    EXPECT_EQ(table[i].clip->name, table[i].name);
    EXPECT_EQ(table[i].source, nullptr);
    float want = table[i].name == "Blob" ? 0.4f : table[i].name == "Piano Cheer 3" ? 0.0f : 1.0f;
    EXPECT_FLOAT_EQ(table[i].volume, want);
  }
}

TEST_F(SoundSynthTest, ARunThatCannotPlaySoundNamesItsClipsWithoutSynthesising) {
  // NamesOnly leaves the samples empty but keeps the order, the clip names and the volumes, so the
  // table can be filled in later.
  std::vector<Sound> table = buildGameSounds({{"Blob", 0.4f}}, SoundSamples::NamesOnly);
  ASSERT_EQ(table.size(), gameSoundNames().size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].name);
    ASSERT_NE(table[i].clip, nullptr);
    EXPECT_EQ(table[i].clip->name, gameSoundNames()[i]);
    EXPECT_TRUE(table[i].clip->samples.empty());
    // Asked for, the sound is still made in full.
    EXPECT_EQ(synthesiseSound(table[i].name)->samples, clip(table[i].name).samples);
  }
  // Index 4 is Blob, the fifth name in table order.
  EXPECT_FLOAT_EQ(table[4].volume, 0.4f);
}

}  // namespace
