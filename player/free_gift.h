// FreeGift: a gift of cash on a timer of real time. Every `intervalSeconds`
// a gift of `amount` times the player's level waits to be collected; a new
// player's first gift is ready at once. The time of the last collection is
// kept between runs in "gift.json" beside the save, replaced atomically;
// a damaged file is logged, moved aside and the gift starts afresh. Time is
// the app's wall clock (simulated in a headless run), never the frame clock.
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

  // Reads gift.json.
  void onFirstEnable() override;
  // Seconds until the next gift, 0 when one is ready. Never more than one
  // interval: a clock set back before the last collection counts the wait
  // from the time it shows now.
  int64_t secondsLeft();
  bool ready() { return secondsLeft() == 0; }
  // What a gift pays now.
  uint64_t amountNow() const;
  // Pays the gift if it is ready: the cash counts up on this object, the
  // cheer plays, the time is written. Returns what was paid (0: not ready).
  uint64_t Collect();

  // The last collection read or written, in wall-clock seconds.
  std::optional<int64_t> lastCollected() const { return last_; }

 private:
  void load();
  bool save();
  std::optional<int64_t> last_;
};

// The file's text for a collection at `seconds`, and back; false and a
// reason when the text is no gift file.
std::string giftToJson(int64_t lastCollected);
bool giftFromJson(const std::string& text, int64_t& lastCollected, std::string& error);
