#include "bonus/loot_boxes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bonus/chest_to_open.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "player/player_script.h"

namespace {

constexpr float kDegreesPerRadian = 57.2957795f;

// The icon's turn about z in whole degrees, read back from its quaternion.
int wholeDegrees(const platform::SceneObject& o) {
  float z = std::clamp(o.localRotation().z, -1.0f, 1.0f);
  return int(std::lround(2.0f * std::asin(z) * kDegreesPerRadian));
}

}  // namespace

void LootBoxes::onFirstEnable() {
  startSequence(Shaking());
  showCount();
}

void LootBoxes::onActivate() {
  if (playerscript) showCount();
}

void LootBoxes::frameTick() {
  if (!playerscript) return;
  if (BackgroundOfNumber) {
    // Asked here first: setting the flag it already has is a call for nothing.
    platform::SceneObject& badge = BackgroundOfNumber->object();
    const bool shown = playerscript->boxes >= 1;
    if (badge.activeSelf() != shown) badge.setActive(shown);
  }
  playerscript->turnOff = false;
}

void LootBoxes::AddBoxes(int32_t howMany) {
  if (!playerscript) return;
  playerscript->boxes += howMany;
  if (howMany != 0) playerscript->Save();
  showCount();
}

void LootBoxes::TakeBox() {
  if (!playerscript) return;
  if (playerscript->boxes >= 1) {
    playerscript->boxes -= 1;
    playerscript->Save();
  }
  showCount();
}

int32_t LootBoxes::GetNumberOfBoxes() const { return playerscript ? playerscript->boxes : 0; }

void LootBoxes::showCount() {
  std::string n = platform::countText(GetNumberOfBoxes());
  if (NumberOfBoxesDisplayer) NumberOfBoxesDisplayer->setText(n);
  if (chesttoopen && chesttoopen->NumberOfBoxes) chesttoopen->NumberOfBoxes->setText(n);
}

platform::Sequence LootBoxes::Shaking() {
  if (!ChestIcon) co_return;
  platform::SceneObject& icon = ChestIcon->object();
  int32_t step = -1;
  for (;;) {
    if (scene().reducedMotion) {
      // Less motion: the chest waits level, and rocks again if asked.
      icon.setLocalRotation(platform::Quat::identity());
      co_await platform::WaitSeconds(0.25);
      continue;
    }
    if (GetNumberOfBoxes() <= 0) {
      icon.setLocalRotation(platform::Quat::identity());
      co_await platform::WaitSeconds(2);
      continue;
    }
    float z = icon.localRotation().z;
    if (z < -0.15f || z > 0) {
      step = -step;
      if (z > 0) co_await platform::WaitSeconds(2);
    }
    // Turned in whole degrees from the angle read back, so that the way back
    // up ends exactly level rather than a rounding crumb above or below it.
    icon.setLocalRotation(platform::Quat::angleAxis(float(wholeDegrees(icon) + step), {0, 0, 1}));
    co_await platform::EndOfFrame{};
  }
}
