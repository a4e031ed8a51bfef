// AdService: the video advert service as the game sees it: initialise,
// readiness of a placement, content of a placement, show. The local stand-in
// covers the window with a house advert card (a picture and title handed in
// by the game, a countdown, a close button and, for one placement, a promise
// of what watching pays) while the game goes on; a placement is ready again after a reload
// delay. All timings are settings; time is the frame loop's clock.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/picture.h"

namespace platform {

// How an advert's card went away: shown to its end, or closed early.
enum class AdEnd { Watched, Closed };

struct AdContent {
  enum class Kind { ShowAdvert, Other };
  Kind kind = Kind::ShowAdvert;
  std::string placement;
};

// Where the card's close button sits, in canvas reference pixels.
struct AdCardLayout {
  static constexpr float closeX = 1640, closeY = 900, closeW = 200, closeH = 110;
  template <class V>
  static bool closeButton(V p) {
    return p.x >= closeX && p.x <= closeX + closeW && p.y >= closeY && p.y <= closeY + closeH;
  }
};

// One house advert: what the card shows.
struct AdCard {
  std::string title;
  std::string subtitle;  // smaller, under the title; may be empty
  Picture picture;
  Color background{0.15f, 0.17f, 0.26f, 1};
  Color accent{1, 0.85f, 0.3f, 1};
};

struct AdSettings {
  double cardSeconds = 4.0;     // how long a card stays up unless closed
  double closableAfter = 1.5;   // the close button appears after this
  double reloadSeconds = 20.0;  // a placement is ready again this long after a show
  double firstLoadSeconds = 2.0;  // placements become ready this long after initialise
  std::vector<AdCard> cards;      // shown in turn, one per advert; none: a plain card
  std::string rewardedPlacement;  // the placement whose card carries `rewardedCaption`
  std::string rewardedCaption;
};

class AdService {
 public:
  explicit AdService(std::function<double()> now, AdSettings settings = {})
      : now_(std::move(now)), settings_(settings) {}

  void initialize(const std::string& gameId, bool testMode);
  bool initialized() const { return initialized_; }
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }

  bool isReady(const std::string& placement) const;
  std::optional<AdContent> content(const std::string& placement) const;
  // Starts showing; returns at once. Ignored unless the content is ready.
  // `onEnd`, if given, is called once when the card goes: from update() when
  // its time is up (Watched), or from close() (Closed).
  void show(const AdContent& content, std::function<void(AdEnd)> onEnd = {});
  // Ends a card whose time is up. The frame loop calls it once a frame.
  void update() {
    if (cardUp_) endIfOver();
  }

  // The card on screen, if any.
  bool showing() const;
  const std::string& showingPlacement() const { return showingPlacement_; }
  double secondsLeft() const;
  bool closable() const;
  // The close button of the card; ignored until it is closable. A card
  // closed before its time is up ends as Closed.
  void close();
  int shownCount() const { return shownCount_; }
  // The house advert on the card now (the cards take turns), or null.
  const AdCard* card() const;
  // The promise under the card: the rewarded caption for that placement, else "".
  const std::string& caption() const;

  const AdSettings& settings() const { return settings_; }
  void setSettings(const AdSettings& s) { settings_ = s; }

 private:
  std::function<double()> now_;
  AdSettings settings_;
  bool initialized_ = false;
  bool testMode_ = false;
  std::string gameId_;
  double initializedAt_ = 0;
  std::map<std::string, double> readyAt_;  // placement -> time it is ready again
  std::string showingPlacement_;
  double shownAt_ = 0;
  bool cardUp_ = false;
  int shownCount_ = 0;
  std::function<void(AdEnd)> onEnd_;
  void endIfOver();
  void end(AdEnd how);
};

}  // namespace platform
