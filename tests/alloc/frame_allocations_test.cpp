// The heap allocations of the game's own frames, counted by this program's
// operator new (see bench/alloc_count.h): a machine screen left alone
// allocates nothing, and spins allocate at most twice a spin outside the
// frames that save. A label written on every step of a count, a list copied
// for each lit line or a sound record that grows with the run shows up here
// as a count above the limit. Some spins allocate once for good (the first
// big win's cheer, the first advert), so spins are held to the limit on
// average.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <sys/stat.h>

#include "alloc_count.h"
#include "app/game/autoplay.h"
#include "player/free_gift.h"
#include "ui/out_of_cash_panel.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameFixture;

constexpr int kFramesPerSecond = 60;

// The start's first minute is left out: its first social bubble, first sound
// and first hand-outs size the scene's tables once for the whole run.
constexpr int kSettleFrames = 60 * kFramesPerSecond;

TEST(FrameAllocations, AnIdleMachineScreenAllocatesNothing) {
  // Sixteen minutes: the start's five- and seven-minute quests run out and
  // are replaced, and the social bubbles come and go many times.
  for (const char* machine : {"classic", "miami"}) {
    SCOPED_TRACE(machine);
    GameFixture f(machine);
    f.frames(kSettleFrames);
    const uint64_t before = allocationCount();
    f.frames(16 * 60 * kFramesPerSecond);
    EXPECT_EQ(allocationCount() - before, 0u);
  }
}

TEST(FrameAllocations, AnOpenOutOfCashPanelAllocatesNothingWhileNothingChanges) {
  // Its gift and video countdowns are rewritten once a second; the frames
  // between write nothing. The gift waits (collected once), the video is free.
  GameFixture f("classic");
  f.frames(kSettleFrames);
  f.game.gift->Collect();
  f.frames(120);
  f.player().cash = 0;
  f.machine().spin_button->press();
  f.frames(10);
  ASSERT_TRUE(f.game.outOfCash->isOpen());
  f.frames(kFramesPerSecond);
  const uint64_t before = allocationCount();
  f.frames(kFramesPerSecond / 2 - 1);  // a second's labels at most
  EXPECT_LE(allocationCount() - before, 2u);
}

TEST(FrameAllocations, SpinsAllocateAtMostTwiceASpinOutsideTheirSaves) {
  constexpr uint64_t kLimit = 2;
  constexpr int kWarmSpins = 10, kSpins = 40;
  for (const char* machine : {"classic", "miami", "soccer"}) {
    SCOPED_TRACE(machine);
    GameFixture f(machine, 11);
    f.frames(2);
    // Cash of nineteen digits: the balance label is longer than a string
    // holds without the heap.
    f.player().cash = UINT64_MAX / 2;
    Autoplay play(f.game, f.machine(), nullptr);
    const std::string save = (f.dir.path() / "PlayerData.brn").string();
    const std::string session = (f.dir.path() / "progress.rec").string();
    // Every save replaces its file, so a saving frame leaves a new inode
    // (the record and the save made from it, written as a spin starts and ends).
    auto inode = [&] {
      struct stat a {}, b {};
      const uint64_t wallet = ::stat(save.c_str(), &a) == 0 ? uint64_t(a.st_ino) : 0;
      return wallet * 1000003u + (::stat(session.c_str(), &b) == 0 ? uint64_t(b.st_ino) : 0);
    };
    play.run(kWarmSpins);
    play.setTarget(kWarmSpins + kSpins);
    uint64_t outside = 0;
    int savingFrames = 0;
    while (!play.beforeFrame()) {
      const uint64_t file = inode(), before = allocationCount();
      f.frame();
      const uint64_t made = allocationCount() - before;
      if (inode() == file)
        outside += made;
      else
        ++savingFrames;
    }
    ASSERT_EQ(play.evaluated(), kWarmSpins + kSpins);
    EXPECT_GT(savingFrames, 0);  // the saves were told apart
    EXPECT_LE(outside, kLimit * kSpins);
  }
}

}  // namespace
