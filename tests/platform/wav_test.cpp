// WAV files: a clip survives the round trip to 16-bit precision; out-of-range
// and NaN samples are made safe; damaged files are refused with a message
// naming the file and leave the clip as it was; a failed write keeps the old file.
#include "platform/wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Writes clips to WAV files in a private directory, reads them back and compares samples, bytes
// and messages. Both functions return an empty string on success and a message on failure. The
// helpers build a test tone and read or write raw bytes, so a good file can be damaged at a chosen
// offset and fed back to the reader. The directory is emptied before each test and removed after
// it.
class WavTest : public ::testing::Test {
 protected:
  // A directory of this test and process alone, so parallel test runs never meet.
  WavTest()
      : dir(fs::path(::testing::TempDir()) /
            ("reelside_wav_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(getpid()))) {
    // Process ids come round again, so a directory left by a run that was killed could carry the
    // same name.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~WavTest() override { fs::remove_all(dir); }

  std::string path(const std::string& name) const { return (dir / name).string(); }
  std::vector<unsigned char> bytes(const std::string& p) const {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  void put(const std::string& p, const std::vector<unsigned char>& b) const {
    // Truncation matters because bad.wav is rewritten for each damage, and a longer earlier
    // version would otherwise leave its tail.
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  static AudioClip tone(int rate = 48000) {
    AudioClip c;
    c.name = "tone";
    c.sampleRate = rate;
    // The peak of 0.8 stays below full scale, so clamping plays no part in the round trip.
    for (int i = 0; i < 4801; ++i) c.samples.push_back(0.8f * float(std::sin(i * 0.05)));  // odd length
    return c;
  }

  fs::path dir;
};

TEST_F(WavTest, RoundTripKeepsRateAndSamplesToSixteenBits) {
  for (int rate : {48000, 22050}) {
    SCOPED_TRACE(rate);
    AudioClip c = tone(rate);
    ASSERT_EQ(writeWav(path("t.wav"), c), "");
    // A 44-byte header and two bytes a sample: 4801 samples make 44 + 9602 = 9646 bytes.
    EXPECT_EQ(fs::file_size(path("t.wav")), 44u + 2 * c.samples.size());
    EXPECT_FALSE(fs::exists(path("t.wav.tmp")));
    AudioClip back;
    // The name belongs to the caller, and reading fills in only the rate and the samples.
    back.name = "kept";
    ASSERT_EQ(readWav(path("t.wav"), back), "");
    EXPECT_EQ(back.name, "kept");
    EXPECT_EQ(back.sampleRate, rate);
    ASSERT_EQ(back.samples.size(), c.samples.size());
    // The tolerance is one step of the 16-bit scale. ASSERT stops at the first bad sample rather
    // than reporting thousands.
    for (std::size_t i = 0; i < c.samples.size(); ++i)
      ASSERT_NEAR(back.samples[i], c.samples[i], 1.0 / 32767) << i;
  }
}

TEST_F(WavTest, OutOfRangeAndNaNSamplesAreClampedOrSilenced) {
  AudioClip c;
  c.samples = {2.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
               1.0f, -1.0f};
  ASSERT_EQ(writeWav(path("c.wav"), c), "");
  AudioClip back;
  ASSERT_EQ(readWav(path("c.wav"), back), "");
  // Compared exactly, since zero and both ends of full scale come back without rounding.
  EXPECT_EQ(back.samples, (std::vector<float>{1.0f, -1.0f, 0.0f, 1.0f, 1.0f, -1.0f}));
}

TEST_F(WavTest, DamagedFilesAreRefusedAndTheClipIsLeftAlone) {
  ASSERT_EQ(writeWav(path("good.wav"), tone()), "");
  const std::vector<unsigned char> good = bytes(path("good.wav"));
  struct Damage {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> apply;
    const char* message;
  };
  // Each edit hits one field of the 44-byte header: format at 20, channels at 22, rate at 24..27,
  // bits at 34, the data tag at 36 and its size at 40..43. The numbers are little-endian, so
  // setting the low byte is enough for a small value. The huge size is near the 32-bit limit,
  // where adding it to a position in 32 bits would wrap round and look small.
  const Damage damages[] = {
      {"empty file", [](auto& b) { b.clear(); }, "not a RIFF WAVE file"},
      {"broken magic", [](auto& b) { b[0] ^= 0xFF; }, "not a RIFF WAVE file"},
      {"data cut short", [](auto& b) { b.resize(b.size() - 100); }, "runs past the end"},
      {"stereo", [](auto& b) { b[22] = 2; }, "2 channels, expected mono"},
      {"8-bit", [](auto& b) { b[34] = 8; }, "8 bits per sample, expected 16"},
      {"not PCM", [](auto& b) { b[20] = 3; }, "not PCM"},
      {"zero rate", [](auto& b) { b[24] = b[25] = b[26] = b[27] = 0; }, "bad sample rate"},
      {"no data chunk", [](auto& b) { b[36] = 'x'; }, "no data chunk"},
      {"huge chunk size", [](auto& b) { b[40] = b[41] = b[42] = b[43] = 0xFF; }, "runs past the end"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<unsigned char> b = good;
    d.apply(b);
    put(path("bad.wav"), b);
    AudioClip out;
    // Marked values that the file does not hold, so a reader that filled the clip before it
    // finished checking would be caught.
    out.sampleRate = 123;
    out.samples = {0.5f};
    std::string err = readWav(path("bad.wav"), out);
    EXPECT_NE(err.find(path("bad.wav")), std::string::npos) << err;
    EXPECT_NE(err.find(d.message), std::string::npos) << err;
    EXPECT_EQ(out.sampleRate, 123);
    EXPECT_EQ(out.samples, std::vector<float>{0.5f});
  }
  AudioClip out;
  EXPECT_NE(readWav(path("missing.wav"), out).find("cannot open"), std::string::npos);
}

TEST_F(WavTest, AFailedWriteReportsItAndKeepsTheEarlierFile) {
  ASSERT_EQ(writeWav(path("keep.wav"), tone()), "");
  const auto before = bytes(path("keep.wav"));
  AudioClip bad = tone();
  // A rate the writer refuses, and the byte comparison below shows that it does so without harming
  // the file already there.
  bad.sampleRate = 0;
  EXPECT_NE(writeWav(path("keep.wav"), bad).find("sample rate"), std::string::npos);
  EXPECT_EQ(bytes(path("keep.wav")), before);
  // The writer does not create missing directories. Only the presence of a message is checked, not
  // its wording.
  EXPECT_NE(writeWav(path("no/such/dir/x.wav"), tone()), "");
}

}  // namespace
