/*
 * Plays one bonus game through its own buttons and pointer input, one small step per beforeFrame
 * call. The first calls open the game's screen and wait for it; later ones go to the routine for
 * the chosen game, which returns true when the run is over. Lottery and wheel share spinRound,
 * while chests and shop keep their own steps. busy_ carries an unfinished round from one call to
 * the next, and rounds_ grows only when a round has visibly taken effect.
 */
#include "app/game/bonus_autoplay.h"

#include <tuple>

#include "app/game/game_scene.h"
#include "bonus/chest_to_open.h"
#include "bonus/lottery_machine.h"
#include "bonus/lottery_machine_wheel.h"
#include "bonus/product.h"
#include "platform/scene.h"
#include "player/player_script.h"
#include "ui/scene_script.h"

namespace {

// The shop waits this long after a purchase: the bubble rises in 40 frames.
constexpr int kFramesBetweenPurchases = 45;

// Walks the tree under the given object and stops at the first T, since the visitor returns false
// once it has one. Null when there is none.
template <class T>
T* findOn(platform::SceneObject& screen) {
  T* found = nullptr;
  platform::Scene::visit(screen, [&](platform::SceneObject& o) {
    found = o.getComponent<T>();
    return !found;
  });
  return found;
}

}  // namespace

std::optional<BonusAutoplay::Game> BonusAutoplay::parse(const std::string& name) {
  // Compares against name(), so the accepted words and the printed ones cannot drift apart.
  for (Game g : {Game::Lottery, Game::Wheel, Game::Chests, Game::Shop})
    if (name == BonusAutoplay::name(g)) return g;
  return std::nullopt;
}

const char* BonusAutoplay::name(Game g) {
  switch (g) {
    case Game::Lottery:
      return "lottery";
    case Game::Wheel:
      return "wheel";
    case Game::Chests:
      return "chests";
    case Game::Shop:
      return "shop";
  }
  return "";
}

int32_t BonusAutoplay::screenOf(Game g, const ScreenNumbers& screens) {
  switch (g) {
    case Game::Lottery:
      return screens.lottery;
    case Game::Wheel:
      return screens.wheel;
    case Game::Chests:
      return screens.chests;
    case Game::Shop:
      return screens.shop;
  }
  return 0;
}

BonusAutoplay::BonusAutoplay(GameScene& game, Game which, int rounds) : game_(game), which_(which), target_(rounds) {}

// True only if the button exists and accepted the press; a missing object or component counts as a
// refusal.
bool BonusAutoplay::press(const std::string& buttonName) {
  platform::SceneObject* o = game_.scene->find(buttonName);
  platform::UIButton* b = o ? o->getComponent<platform::UIButton>() : nullptr;
  return b && b->press();
}

// Queues a press or release at the centre of the chest's on-screen rectangle. The event goes into
// the scene's input queue, so callers check the chest's state on later frames.
void BonusAutoplay::pointer(bool down) {
  platform::SceneObject* chest = game_.scene->find("Chest");
  if (!chest) return;
  platform::Rect r = chest->getComponent<platform::UIRect>()->scaledCanvasRect();
  platform::InputEvent e{down ? platform::InputEvent::Kind::PointerDown : platform::InputEvent::Kind::PointerUp,
                         {r.x + r.w / 2, r.y + r.h / 2}, {}};
  game_.scene->input().push(e);
}

bool BonusAutoplay::beforeFrame() {
  // What the presses save goes as one save, with their lines.
  PlayerScript::SaveHold hold(game_.player);
  const int32_t number = screenOf(which_, game_.screens);
  // The screen number doubles as the child index under navigation.
  platform::SceneObject& screen = game_.navigation->child(std::size_t(number));
  if (!screen.activeInHierarchy()) {
    // Asked for once only; the calls after that just wait until the screen is active.
    if (!opened_) game_.sceneScript->OpenScene(number);
    opened_ = true;
    return false;
  }
  switch (which_) {
    case Game::Lottery:
      return lottery();
    case Game::Wheel:
      return wheel();
    case Game::Chests:
      return chests();
    case Game::Shop:
      return shop();
  }
  return true;
}

// Being busy while nothing spins means the spin has landed. With a target of 1, the first call
// starts a spin, calls during it return false, and the first call after it lands counts the round
// and returns true. If start fails, busy_ stays false and the next call tries again.
bool BonusAutoplay::spinRound(bool spinning, const std::function<bool()>& start) {
  if (spinning) return false;
  if (busy_) {
    busy_ = false;
    ++rounds_;
  }
  if (rounds_ >= target_) return true;
  // Tested after the target, so a run that spends its last ticket on its last round ends as
  // complete.
  if (game_.player->loteryTickets == 0) return outOfMeans_ = true;
  busy_ = start();
  return false;
}

bool BonusAutoplay::lottery() {
  LotteryMachine* lm = findOn<LotteryMachine>(*game_.navigation);
  if (!lm) return true;
  // The press alone is not enough: the round counts as started only if the machine is now
  // spinning.
  return spinRound(lm->isSpining, [&] { return press("Lottery Spin") && lm->isSpining; });
}

bool BonusAutoplay::wheel() {
  LotteryMachineWheel* lw = findOn<LotteryMachineWheel>(*game_.navigation);
  if (!lw) return true;
  // The spin button is free again on the first idle fixed tick after a landing.
  return spinRound(lw->LotteryWheel_IsSpinning, [&] {
    return lw->SpinButton && lw->SpinButton->interactable && press("Wheel Spin") && lw->LotteryWheel_IsSpinning;
  });
}

// One round spans several calls: press and hold, wait for the chest to open, release and count,
// then tap to close before the next press. The target is tested before that tap, so the last chest
// stays open.
bool BonusAutoplay::chests() {
  ChestToOpen* chest = findOn<ChestToOpen>(*game_.navigation);
  if (!chest) return true;
  if (busy_) {
    // Held until it opens, then let go.
    if (!chest->chestIsOpen) return false;
    pointer(false);
    busy_ = false;
    ++rounds_;
    return false;
  }
  if (chest->buttonPushed) return false;  // the release is still on its way
  if (rounds_ >= target_) return true;
  if (game_.player->boxes <= 0) return outOfMeans_ = true;
  if (chest->chestIsOpen) {
    pointer(true);  // a tap closes it
    pointer(false);
    return false;
  }
  pointer(true);
  busy_ = true;
  return false;
}

bool BonusAutoplay::shop() {
  // Runs down before the target is tested, so the last purchase gets its full wait too.
  if (waitFrames_ > 0) {
    --waitFrames_;
    return false;
  }
  if (rounds_ >= target_) return true;
  // Offers in turn; one the wallet cannot pay refuses silently, as for a
  // player, so a press that changed nothing moves on to the next offer.
  const PlayerScript& w = *game_.player;
  const std::size_t n = offerCount();
  // Tries each offer at most once, starting at nextOffer_: with 4 offers and nextOffer_ at 2 the
  // order is 2, 3, 0, 1. With no offers the loop is skipped, which also avoids a modulo by zero.
  for (std::size_t k = 0; k < n; ++k) {
    std::string name = "Shop Buy " + std::to_string((nextOffer_ + k) % n);
    const auto before = std::make_tuple(w.cash, w.diamonds, w.loteryTickets, w.boxes);
    press(name);
    if (std::make_tuple(w.cash, w.diamonds, w.loteryTickets, w.boxes) == before) continue;
    // Carries on after the offer just bought: from 2 with k at 1, offer 3 was bought and the next
    // is (2 + 1 + 1) % 4 = 0.
    nextOffer_ = (nextOffer_ + k + 1) % n;
    ++rounds_;
    waitFrames_ = kFramesBetweenPurchases;
    return false;
  }
  return outOfMeans_ = true;
}

// Counts the objects with a Product under the shop screen; the visitor returns true to keep the
// walk going.
std::size_t BonusAutoplay::offerCount() const {
  std::size_t n = 0;
  platform::Scene::visit(game_.navigation->child(std::size_t(game_.screens.shop)), [&](platform::SceneObject& o) {
    if (o.getComponent<Product>()) ++n;
    return true;
  });
  return n;
}

std::string BonusAutoplay::summary() const {
  // Indexed by the enum's value, as is kWhy below, so both must keep the order of Game.
  static const char* const kRounds[] = {"lottery spins", "wheel spins", "chests opened", "purchases"};
  std::string what = kRounds[int(which_)];
  if (outOfMeans_) {
    static const char* const kWhy[] = {"no lottery ticket left", "no lottery ticket left", "no chest left",
                                       "no offer is affordable"};
    return std::string("bonus: ") + name(which_) + ": no round can start any more: " + kWhy[int(which_)] + " after " +
           std::to_string(rounds_) + " " + what;
  }
  return std::string("bonus: ") + name(which_) + ": " + std::to_string(rounds_) + " " + what;
}
