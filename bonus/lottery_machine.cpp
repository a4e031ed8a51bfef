/*
 * Runs a vertical reel of prize cards for one ticket and pays a prize drawn before the reel moved.
 * StartSpinning takes the ticket, fixes the winner and resets the run; frameTick then moves cards
 * and pointer, with gonesElements deciding when to slow and stop permitting the landing. The
 * landing only waits for the winner's card to reach the band, so the motion has no say in the
 * result. The winner indexes both Nagroda and elements, which must keep the same order.
 */
#include "bonus/lottery_machine.h"

#include <algorithm>
#include <string>

#include "bonus/loot_boxes.h"
#include "platform/scene.h"
#include "platform/world_renderers.h"
#include "player/player_script.h"

namespace {

// The reel: cards start stacked upwards from here and wrap once at or below it.
constexpr float kReelX = 7.0f;
constexpr float kReelBottom = -5.7f;
// The winning card lands with its centre in this band, beside the pointer.
constexpr float kLandLow = -1.0f, kLandHigh = -0.5f;
// Counted per card, not per turn of the reel: with 8 cards, 41 wraps are just over five turns.
constexpr int32_t kWrapsBeforeSlowing = 41;
constexpr float kLandingSpeed = 5.0f, kSlowing = 0.5f;
constexpr float kFirstTopSpeed = 2.0f, kFirstRise = 0.05f;
constexpr float kTopSpeed = 25.0f, kRise = 0.25f;
// Pointer limits, as the z of its rotation quaternion (the sine of half the angle).
constexpr float kSwingLow = -0.382f;  // about -44.9 degrees
constexpr float kNearLevel = 0.087f;  // about 10 degrees

}  // namespace

void LotteryMachine::onFirstEnable() {
  elements.assign(Nagroda.size(), nullptr);
  if (!element) return;
  auto* templ = element->getComponent<platform::SpriteRenderer>();
  float h = templ ? templ->size.y : 1.0f;
  float s = element->localScale().y;
  for (std::size_t i = 0; i < Nagroda.size(); ++i) {
    platform::SceneObject& card = platform::SceneObject::instantiate(*element, object());
    card.setName(element->name() + " " + std::to_string(i));
    card.setPosition({kReelX, kReelBottom + float(i) * h * s, 0});
    card.setRotation(platform::Quat::identity());
    elements[i] = &card;
    auto* r = card.getComponent<platform::SpriteRenderer>();
    if (r) r->picture = Nagroda[i].sprite;
    if (card.childCount() > 0) {
      platform::SceneObject& label = card.child(0);
      if (auto* t = label.getComponent<platform::WorldText>()) {
        t->order = 4;
        t->setText(platform::amountText(uint64_t(std::max<int32_t>(Nagroda[i].Ilosc, 0))));
      }
    }
    // This sum is how far a wrapping card jumps. With cards of equal height it lands right on top
    // of the stack: 5 cards of height 2 at scale 1 give 10.
    heightOfAllElements += (r ? r->size.y : h) * s;
  }
}

void LotteryMachine::UpdateButtonText() {
  if (!LottertSpinButton || !playerscript) return;
  platform::SceneObject& b = LottertSpinButton->object();
  bool none = playerscript->loteryTickets == 0;
  if (b.childCount() > 0)
    if (auto* t = b.child(0).getComponent<platform::UIText>())
      t->setText(spinText ? spinText(playerscript->loteryTickets) : std::string());
  if (b.childCount() > 1)
    if (auto* img = b.child(1).getComponent<platform::UIImage>()) img->picture = none ? shop : ticket;
}

void LotteryMachine::AddTicket() {
  if (!playerscript) return;
  playerscript->loteryTickets += 1;
  UpdateButtonText();
}

void LotteryMachine::setNavigation(bool interactable) {
  for (platform::UIButton* b : {backToMenu, goToLootBoxes, goToLottery})
    if (b) b->interactable = interactable;
}

void LotteryMachine::StartSpinning() {
  if (isSpining || !playerscript || playerscript->loteryTickets == 0 || Nagroda.empty()) return;
  setNavigation(false);
  // Not saved here: the ticket reaches the save file with the wallet's next save.
  playerscript->loteryTickets -= 1;
  UpdateButtonText();
  gonesElements = 0;
  speed = BaseSpeed;
  stop = false;
  // Drawn before the reel starts. The empty-table check above makes GetWinner's fallback index 0 a
  // real entry.
  winner = GetWinner();
  isSpining = true;
}

int32_t LotteryMachine::GetWinner() {
  int32_t i = drawPrize(Nagroda, scene().random(), 0, chancePoints, chanceWinNumber);
  if (i < 0) return 0;
  scene().app().note("Wygrano nagrode numer: " + std::to_string(i));
  return i;
}

void LotteryMachine::frameTick() {
  if (!isSpining) {
    setNavigation(true);
    wyrownajWskaznik();
    return;
  }
  ruchWskaznika();
  // The fixed step, not the frame's elapsed time: the reel moves the same
  // distance every frame whatever the frame rate does.
  const float d = speed * float(scene().loop().fixedStep());
  for (platform::SceneObject* card : elements) {
    if (!card) continue;
    if (card->position().y <= kReelBottom) {
      // The step d is taken off the jump as well, so a wrapped card moves as far as the rest and
      // the gaps stay equal.
      card->setPosition(card->position() + platform::Vec3{0, heightOfAllElements - d, 0});
      ++gonesElements;
    } else {
      card->setPosition(card->position() + platform::Vec3{0, -d, 0});
    }
  }
  // Slowing starts from whatever speed the reel has by then. From 25, steps of 0.5 take 40 frames
  // to reach 5, and stop is set on the frame after.
  if (gonesElements >= kWrapsBeforeSlowing) {
    if (speed > kLandingSpeed)
      speed -= kSlowing;
    else
      stop = true;
  } else if (speed < kFirstTopSpeed) {
    speed += kFirstRise;
  } else if (speed < kTopSpeed) {
    speed += kRise;
  }
  if (!stop || std::size_t(winner) >= elements.size() || !elements[std::size_t(winner)]) return;
  // Looked at once a frame, after the move. At about 5 units per second the card cannot step over
  // the 0.5 high band while the fixed step is below 0.1 s; a card that misses it comes round
  // again.
  float y = elements[std::size_t(winner)]->position().y;
  if (y < kLandLow || y > kLandHigh) return;
  isSpining = false;
  pay(Nagroda[std::size_t(winner)]);
  if (onWon) onWon(winner);
}

void LotteryMachine::pay(const Nagrody& n) {
  // The ticket spent and the prize go to the disk in one write.
  PlayerScript::SaveHold hold(playerscript);
  if (n.Rodzaj == RodzajNagrody::Kredyty) playerscript->Pay(object(), uint64_t(uint32_t(n.Ilosc)));
  if (n.Rodzaj == RodzajNagrody::Diamenty) playerscript->DiamondsWon(n.Ilosc);
  if (n.Rodzaj == RodzajNagrody::Skrzynki) {
    playerscript->boxes += n.Ilosc;
    playerscript->Save();
    if (goToLootBoxes)
      if (auto* counter = goToLootBoxes->object().getComponent<LootBoxes>(); counter && counter->NumberOfBoxesDisplayer)
        counter->NumberOfBoxesDisplayer->setText(platform::countText(playerscript->boxes));
  }
}

// The limits are tested after the turn, so the pointer can pass them by up to one step, about 25
// degrees at top speed, before it turns back.
void LotteryMachine::ruchWskaznika() {
  if (!Wskaznik) return;
  if (wskDol) {
    Wskaznik->rotate({0, 0, speed});
    if (Wskaznik->localRotation().z > 0) wskDol = false;
  } else {
    Wskaznik->rotate({0, 0, -speed});
    if (Wskaznik->localRotation().z < kSwingLow) wskDol = true;
  }
}

// After a spin, speed keeps its last value, close to 5 degrees a frame. Such steps could rock
// about level without meeting zero, so the last 10 degrees are snapped, which makes z exactly 0
// and ends the levelling.
void LotteryMachine::wyrownajWskaznik() {
  if (!Wskaznik || Wskaznik->localRotation().z == 0) return;
  if (Wskaznik->localRotation().z > 0) Wskaznik->rotate({0, 0, -speed});
  if (Wskaznik->localRotation().z < 0) Wskaznik->rotate({0, 0, speed});
  float z = Wskaznik->localRotation().z;
  if (z > -kNearLevel && z < kNearLevel) Wskaznik->setLocalRotation(platform::Quat::identity());
}
