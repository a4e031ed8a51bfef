// Autoplay: plays one machine headless as a player would, for tests,
// benchmarks and fair-play audits. It presses spin whenever the spin button
// is interactable, claims the new-level window when it opens (and, if asked,
// every finished quest), and can write
// a spin log: one JSON object per line, first a line that describes the run,
// then one line per evaluated spin (and one per level-up claimed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/game/spin_log_writer.h"
#include "machine/machine_script.h"

struct GameScene;
struct MachineData;

class Autoplay : public SpinObserver {
 public:
  // `log` may be null (no spin log). The machine must be the one on screen.
  Autoplay(GameScene& game, MachineScript& machine, GameLog* log);
  ~Autoplay() override;

  // Writes the line that describes the run.
  void writeHeader(uint64_t seed, const MachineData& data);
  // Sets how many spins to play in all.
  void setTarget(int spins);
  // Also claim every finished quest, between spins, by its claim button.
  void setClaimQuests(bool on) { claimQuests_ = on; }
  // Acts before a frame as the player would (press spin, claim a level-up);
  // returns true once the run is over: the target spins evaluated and the
  // machine settled (counts finished, saved, a level window claimed), or no
  // spin can start for lack of cash. Free spins the last spin leaves end
  // nothing early and hold nothing up: they wait for a later game, and so
  // does a level window that waits for them.
  bool beforeFrame();
  // Runs frames until the run is over. Returns the number of spins evaluated.
  int run(int spins, uint64_t maxFrames = UINT64_MAX);
  bool outOfCash() const { return outOfCash_; }
  int evaluated() const { return writer_.evaluated(); }

  // SpinObserver
  void spinAccepted(uint64_t stake, bool free, uint64_t cashBefore) override;
  void reelStopped(int reel, int index) override;
  void spinEvaluated(uint64_t win, std::span<const int> factors) override;

 private:
  // The spin's reels stopped and evaluated, its experience counted, no
  // window up and no big win waiting to show.
  bool settled() const;
  // Settled, no level window waiting, no press pending: a spin may start.
  bool idle() const;
  // After the target: nothing left that ends by itself.
  bool over() const;
  bool canAfford() const;
  // Claims what is waiting; presses spin only when `maySpin`.
  void step(bool maySpin);
  void claimQuests();

  GameScene& game_;
  MachineScript& machine_;
  SpinLogWriter writer_;
  int target_ = 0;
  bool acceptedAfterTarget_ = false;
  bool outOfCash_ = false;
  bool claimQuests_ = false;
};
