// MachineFeedback: what one machine's screen tells the player without
// changing any rule: the SPIN button looks disabled and the stake turns red
// exactly when a press would be refused (the cash cannot cover the stake and
// no free spin is pending); "+" and "−" look unavailable at the top and the
// bottom of the stake ladder and say so when pressed; the free-spin meter counts "FREE SPINS 3/5"; the
// total the free spins won shows for a while at their end; the top bar is
// dimmed while the big-win window covers the screen. It only reads the
// machine and the wallet and writes looks. Lives on the machine's screen.
#pragma once

#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "platform/world_renderers.h"

class MachineScript;

class MachineFeedback : public platform::ComponentOf<MachineFeedback> {
 public:
  MachineScript* machine = nullptr;
  platform::WorldText* meterTitle = nullptr;      // "FREE\nSPINS", or the count during free spins
  platform::UIText* totalLabel = nullptr;         // the total at the end of the free spins
  platform::SceneObject* topBarDim = nullptr;     // over the top bar; shown with the big-win window
  float totalSeconds = 2.0f;                      // how long the total stays up
  platform::Color stakeColour{1, 1, 1, 1};
  platform::Color refusedStakeColour{1, 0.3f, 0.3f, 1};
  platform::Color refusedSpinTint{0.5f, 0.5f, 0.5f, 0.7f};

  void frameTick() override;

  // The stake buttons' reasons at the ends of the ladder.
  // The keys of the stake buttons' reasons ("Highest stake") in the catalogue.
  static constexpr const char* kHighestStake = "machine.highest_stake";
  static constexpr const char* kLowestStake = "machine.lowest_stake";

  // Whether a press of SPIN would be refused now.
  bool spinRefused() const;
  // The free spins of the current round: played so far and in all (0 when none).
  int freeSpinsPlayed() const { return total_ ? total_ - lastFree_ : 0; }
  int freeSpinsTotal() const { return total_; }

 private:
  // The frame tick with its rare steps: the spin button's image found, the
  // dim shown or hidden.
  [[gnu::noinline]] void tickFully();
  // The spin button's tint and the stake's colour, as a press would fare now.
  // (Inlined into both ticks: it runs every frame.)
  [[gnu::always_inline]] inline void writeRefusal();
  // The stake buttons' reasons: set at the ends of the ladder while they are
  // unlocked (a locked one stays deaf, as during a spin).
  void writeStakeEnds();
  bool bigWinUp() const;
  // Whether trackFreeSpins would change nothing this frame.
  bool freeSpinsQuiet() const;
  void trackFreeSpins();
  // Whether the meter shows the idle text as this component last wrote it.
  bool meterIdle() const;

  int total_ = 0;        // free spins awarded in this round
  int lastFree_ = 0;     // the machine's pending free spins at the last look
  bool started_ = false; // the first free spin of the round has been accepted
  uint64_t cashAtStart_ = 0;
  double totalUntil_ = -1;  // frame time until which the total stays up
  // No round counted and no total up (total_ 0, totalUntil_ below 0), as
  // the last tracking left them; false until the first.
  bool roundIdle_ = false;
  const void* spinImageOf_ = nullptr;       // the spin button spinImage_ was found on
  platform::UIImage* spinImage_ = nullptr;  // its image, tinted while a press is refused
  // What meterWant_ was built from; meterTotal_ is -1 before it is first built.
  int meterPlayed_ = 0, meterTotal_ = -1;
  std::string meterWant_;
  // The meter as last written and its text version right after: written
  // again only when the count moves or something else wrote it since.
  const platform::WorldText* meterWrittenTo_ = nullptr;
  uint64_t meterWrittenVersion_ = 0;
  std::string totalText_;  // the total's text, built here without the heap once it has room
};
