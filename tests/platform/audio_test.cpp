// The headless sound record: every clip's count for the whole run, and the
// latest plays in order, with a bound on how many a long run keeps.
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using platform::AudioClip;
using platform::AudioClipPtr;
using platform::RecordingAudioOutput;

namespace {

AudioClipPtr clipNamed(const std::string& name) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  return c;
}

TEST(RecordingAudioOutput, CountsEveryPlayButKeepsOnlyTheLatestInOrder) {
  uint64_t frame = 0;
  RecordingAudioOutput out([&] { return std::pair<uint64_t, double>{frame, double(frame) / 60}; });
  const AudioClipPtr blob = clipNamed("Blob");
  // A name longer than a string holds in place, to be copied whole.
  const AudioClipPtr cheer = clipNamed("Piano Cheer 3 with a longer name");
  const uint32_t voice = out.newVoice();
  constexpr std::size_t kRecent = RecordingAudioOutput::kRecentPlays;
  const uint64_t plays = 5 * kRecent + 3;
  for (frame = 1; frame <= plays; ++frame) {
    out.play(voice, frame % 3 == 0 ? cheer : blob, 0.5f);
    // Never fewer than the bound once there were as many, never past twice it.
    ASSERT_GE(out.played().size(), std::min<std::size_t>(frame, kRecent));
    ASSERT_LE(out.played().size(), 2 * kRecent);
  }
  EXPECT_EQ(out.total(), plays);
  EXPECT_EQ(out.count("Piano Cheer 3 with a longer name"), plays / 3);
  EXPECT_EQ(out.count("Blob"), plays - plays / 3);
  EXPECT_EQ(out.count("Click"), 0u);

  // The plays kept are the latest ones, oldest first, each as it was played.
  const auto& kept = out.played();
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const uint64_t f = plays - kept.size() + 1 + i;
    ASSERT_EQ(kept[i].frame, f) << "play " << i;
    EXPECT_DOUBLE_EQ(kept[i].time, double(f) / 60);
    EXPECT_EQ(kept[i].clip, f % 3 == 0 ? cheer->name : blob->name);
    EXPECT_EQ(kept[i].voice, voice);
    EXPECT_FLOAT_EQ(kept[i].volume, 0.5f);
  }

  out.clear();
  EXPECT_TRUE(out.played().empty());
  EXPECT_EQ(out.total(), 0u);
  EXPECT_EQ(out.count("Blob"), 0u);
  out.play(voice, nullptr, 1.0f);  // a source with no clip records an empty name
  ASSERT_EQ(out.played().size(), 1u);
  EXPECT_EQ(out.played()[0].clip, "");
  EXPECT_EQ(out.count(""), 1u);
}

}  // namespace
