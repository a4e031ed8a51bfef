// BonusAutoplay: plays one bonus game headless (or in the window) as a
// player would, for tests and the --bonus flag: it opens the game's screen,
// then presses the lottery's or the wheel's spin button whenever it is free,
// holds the chest until it opens and presses it again to close it, or buys
// the shop's offers in turn. A round is a landed spin, an opened chest or a
// purchase. The game writes its own spin log lines.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct GameScene;
struct ScreenNumbers;

class BonusAutoplay {
 public:
  enum class Game { Lottery, Wheel, Chests, Shop };
  // "lottery", "wheel", "chests" or "shop".
  static std::optional<Game> parse(const std::string& name);
  static const char* name(Game g);
  // The screen number of the game's screen among `screens`.
  static int32_t screenOf(Game g, const ScreenNumbers& screens);

  BonusAutoplay(GameScene& game, Game which, int rounds);
  // Acts before a frame; true once the rounds are played and the game is
  // idle, or when no round can start (no ticket, no chest, nothing affordable).
  bool beforeFrame();
  int rounds() const { return rounds_; }
  bool outOfMeans() const { return outOfMeans_; }
  // The closing line for the run: how many rounds, or why it stopped.
  std::string summary() const;

 private:
  // One spin game's round: counts a landed spin, stops without a ticket, else starts the next.
  bool spinRound(bool spinning, const std::function<bool()>& start);
  bool lottery();
  bool wheel();
  bool chests();
  bool shop();
  std::size_t offerCount() const;
  bool press(const std::string& buttonName);
  void pointer(bool down);

  GameScene& game_;
  Game which_;
  int target_;
  int rounds_ = 0;
  bool outOfMeans_ = false;
  bool opened_ = false;
  bool busy_ = false;     // a spin runs, or the pointer is down on the chest
  int waitFrames_ = 0;    // the shop lets each bubble rise before the next purchase
  std::size_t nextOffer_ = 0;
};
