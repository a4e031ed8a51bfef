// Loudness: the meter reads the reference tones of EBU Tech 3341 (taken as
// one channel) as the standard says, its two gates leave out silence and the
// quiet parts, the K-weighting favours the treble and cuts the deep bass,
// and a sound shorter than a block is measured over one block.
#include "platform/loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace platform;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 48000;

// `seconds` of a sine of `hz` whose peak is `dbfs`.
std::vector<float> tone(double hz, double dbfs, double seconds, int rate = kRate) {
  std::vector<float> s(std::size_t(seconds * rate));
  const double a = std::pow(10.0, dbfs / 20);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = float(a * std::sin(2 * kPi * hz * double(i) / rate));
  return s;
}

std::vector<float> joined(std::initializer_list<std::vector<float>> parts) {
  std::vector<float> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(Loudness, ReadsTheReferenceSignals) {
  // A 1 kHz sine of peak -20 dBFS in one channel is -23 LUFS: the stereo
  // reference of Tech 3341 (-23 dBFS in both channels) less the second channel's 3 dB.
  struct Case {
    const char* what;
    std::vector<float> signal;
    int rate;
    double lufs;
  } cases[] = {
      {"1 kHz at -20 dBFS", tone(1000, -20, 20), kRate, -23.0},
      {"1 kHz at -30 dBFS", tone(1000, -30, 20), kRate, -33.0},
      {"the same at 44.1 kHz", tone(1000, -20, 20, 44100), 44100, -23.0},
      // Tech 3341 case 3: -36, -23, -36 (here -33, -20, -33 dBFS peak): the relative gate drops the quiet parts.
      {"quiet parts under the relative gate",
       joined({tone(1000, -33, 10), tone(1000, -20, 60), tone(1000, -33, 10)}), kRate, -23.0},
      // Tech 3341 case 5: -26, -20, -26 dBFS in stereo: both pass the gate and count by their time.
      {"louder parts over the relative gate",
       joined({tone(1000, -23, 20), tone(1000, -17, 20.1), tone(1000, -23, 20)}), kRate, -23.0},
      {"silence around a tone is left out", joined({std::vector<float>(kRate * 10), tone(1000, -20, 20),
                                                   std::vector<float>(kRate * 10)}),
       kRate, -23.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(integratedLoudness(c.signal, c.rate), c.lufs, 0.1);
  }
}

TEST(Loudness, TheWeightingFavoursTrebleAndCutsDeepBass) {
  // Of equal peaks, 4 kHz reads about 3 dB above 1 kHz (the shelf), 20 Hz far under.
  const double at1k = integratedLoudness(tone(1000, -20, 5), kRate);
  EXPECT_NEAR(integratedLoudness(tone(4000, -20, 5), kRate) - at1k, 3.3, 0.5);
  EXPECT_LT(integratedLoudness(tone(20, -20, 5), kRate) - at1k, -10);
}

TEST(Loudness, SilenceAndOddInputMeasureAsSilence) {
  EXPECT_EQ(integratedLoudness({}, kRate), kSilenceLufs);
  EXPECT_EQ(integratedLoudness(std::vector<float>(kRate), kRate), kSilenceLufs);
  EXPECT_EQ(integratedLoudness(tone(1000, -20, 1), 0), kSilenceLufs);
  EXPECT_EQ(integratedLoudness(tone(1000, -90, 1), kRate), kSilenceLufs);  // under the absolute gate
  std::vector<float> broken = tone(1000, -20, 2);
  broken[100] = NAN;
  EXPECT_NEAR(integratedLoudness(broken, kRate), -23.0, 0.1);
  EXPECT_EQ(samplePeakDb(std::vector<float>(10)), -INFINITY);
  EXPECT_NEAR(samplePeakDb(tone(1000, -6, 1)), -6.0, 0.01);
}

TEST(Loudness, ASoundShorterThanABlockIsMeasuredOverOne) {
  // 100 ms of tone measured over 400 ms: a quarter of the energy, 6 dB down.
  EXPECT_NEAR(integratedLoudness(tone(1000, -20, 0.1), kRate), -23.0 - 6.02, 0.15);
}

}  // namespace
