#include "bonus/chest_to_open.h"

#include <algorithm>
#include <string>

#include "bonus/loot_boxes.h"
#include "platform/scene.h"
#include "player/player_script.h"

namespace {

constexpr double kHalfSecond = 0.5;
constexpr int32_t kHalvesToOpen = 3;  // held at 0, 0.5 and 1.0 s: opens at 1.5 s
constexpr float kSwellPerStep = 0.001f;
constexpr double kSwellStepSeconds = 0.01;

}  // namespace

platform::UIImage* ChestToOpen::chestImage() const { return object().getComponent<platform::UIImage>(); }

void ChestToOpen::onActivate() {
  if (noChest) noChest->setActive(false);
  showHint();
  if (NumberOfBoxes && playerscript) NumberOfBoxes->setText(platform::countText(playerscript->boxes));
}

void ChestToOpen::pointerPressed() {
  if (!playerscript) return;
  // With none, an open chest stays open, its prizes shown.
  if (playerscript->boxes <= 0) {
    if (noChest) noChest->setActive(true);
    showHint();
    return;
  }
  if (noChest) noChest->setActive(false);
  showHint();
  if (!chestIsOpen) {
    buttonPushed = true;
    if (Co.valid()) stopSequence(Co);
    Co = startSequence(OpeningChest());
    startSequence(PushedChest());  // an earlier one runs on until it sees the chest open or let go
    return;
  }
  for (std::size_t i = 0; i < 3 && i < Prize.size(); ++i)
    if (Prize[i]) Prize[i]->object().setActive(false);
  object().setLocalScale({1, 1, 1});
  if (platform::UIImage* img = chestImage()) img->picture = ClosedChest;
  chestIsOpen = false;
  showHint();
}

void ChestToOpen::showHint() {
  if (hint) hint->setActive(!chestIsOpen && !(noChest && noChest->activeSelf()));
}

void ChestToOpen::pointerReleased() { buttonPushed = false; }

platform::Sequence ChestToOpen::OpeningChest() {
  int32_t halves = 0;
  // The pointer is looked at only before each wait, so a release in the last
  // half second does not stop the opening.
  while (buttonPushed) {
    co_await platform::WaitSeconds(kHalfSecond);
    ++halves;
    if (halves == kHalvesToOpen) {
      if (platform::UIImage* img = chestImage()) img->picture = OpenedChest;
      chestIsOpen = true;
      showHint();
      OpenChest();
    }
  }
  halves = 0;
  co_await platform::NextFrame{};
}

platform::Sequence ChestToOpen::PushedChest() {
  platform::SceneObject& chest = object();
  while (buttonPushed && !chestIsOpen) {
    chest.setLocalScale(chest.localScale() + platform::Vec3{kSwellPerStep, kSwellPerStep, 0});
    co_await platform::WaitSeconds(kSwellStepSeconds);
    if (!buttonPushed && !chestIsOpen) chest.setLocalScale({1, 1, 1});
  }
  co_await platform::NextFrame{};
}

void ChestToOpen::OpenChest() {
  // The chest taken and its prizes go to the disk in one write.
  PlayerScript::SaveHold hold(playerscript);
  int64_t cash = 0;
  int64_t diamonds = 0;
  std::array<int32_t, 3> won{-1, -1, -1};
  for (std::size_t slot = 0; slot < 3; ++slot) {
    int32_t i = drawPrize(Nagroda, scene().random(), 0, chancePoints, chanceWinNumber);
    chancePoints = 0;
    if (i < 0) continue;  // no positive weight: the slot stays as it was and pays nothing
    won[slot] = i;
    const Nagrody& n = Nagroda[std::size_t(i)];
    if (slot < Prize.size() && Prize[slot]) {
      platform::SceneObject& o = Prize[slot]->object();
      Prize[slot]->picture = n.sprite;
      if (o.childCount() > 0)
        if (auto* t = o.child(0).getComponent<platform::UIText>()) t->setText(platform::amountText(uint64_t(std::max<int32_t>(n.Ilosc, 0))));
      o.setActive(true);
    }
    if (n.Rodzaj == RodzajNagrody::Diamenty) diamonds += n.Ilosc;
    if (n.Rodzaj == RodzajNagrody::Kredyty) cash += n.Ilosc;
  }
  playerscript->boxes -= 1;
  std::string count = platform::countText(playerscript->boxes);
  if (NumberOfBoxes) NumberOfBoxes->setText(count);
  if (lootboxes && lootboxes->NumberOfBoxesDisplayer) lootboxes->NumberOfBoxesDisplayer->setText(count);
  playerscript->Pay(object(), uint64_t(cash));
  playerscript->DiamondsWon(int32_t(diamonds));
  if (onOpened) onOpened(won);
}
