// FreeGift: a gift of cash on a timer of real time. Every `intervalSeconds`
// a gift of `amount` times the player's level waits to be collected; a new
// player's first gift is ready at once. The time of the last collection (the
// app's wall clock, simulated in a headless run) is kept between runs in the
// game's record, written in the same write as the gift's cash. Within a run
// the wait is counted on the app's steady clock, which only goes forward, so
// a wall clock set back or forward while the game runs changes nothing;
// across runs a clock earlier than the last collection waits at most one
// interval from now. While the game cannot save, no gift is paid: a gift
// whose collection cannot be kept would be paid again at the next start.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/component.h"

class PlayerScript;
class AudioManager;

class FreeGift : public platform::ComponentOf<FreeGift> {
 public:
  static constexpr const char* kFileName = "/gift.json";

  PlayerScript* player = nullptr;
  AudioManager* audiomanager = nullptr;
  int64_t intervalSeconds = 4 * 3600;  // from the game data
  uint64_t amount = 1000;              // cash per player level, from the game data
  // Told of every gift paid, with the amount (the spin log's line).
  std::function<void(uint64_t paid)> onCollected;

  // Seconds until the next gift, 0 when one is ready. Never more than one
  // interval.
  int64_t secondsLeft();
  // Why a gift that is due cannot be paid now ("" when it can): the game
  // cannot save.
  std::string refusal() const;
  bool ready() { return secondsLeft() == 0; }
  // What a gift pays now.
  uint64_t amountNow() const;
  // Pays the gift if it is ready: the cash counts up on this object, the
  // cheer plays, the time is written. Returns what was paid (0: not ready).
  uint64_t Collect();

  // The last collection read or written, in wall-clock seconds.
  std::optional<int64_t> lastCollected() const { return last_; }
  // The last collection as the record keeps it (none: a new player).
  void restore(std::optional<int64_t> lastCollected);

 private:
  // The steady clock's time at which the next gift is due; none: due now.
  std::optional<double> dueAt_;
  std::optional<int64_t> last_;
};

// The file's text for a collection at `seconds`, and back; false and a
// reason when the text is no gift file.
std::string giftToJson(int64_t lastCollected);
bool giftFromJson(const std::string& text, int64_t& lastCollected, std::string& error);
