// MenuWyboruMaszyn: drag, clamp and glide of the machine strip.
#include "ui/menu_wyboru_maszyn.h"

#include <algorithm>
#include <cmath>

#include "platform/scene.h"
#include "player/player_script.h"
#include "ui/okno_poziomow_maszyny.h"

using platform::SceneObject;
using platform::UIRect;

// Icon i ends up at x = i * IconLength and keeps its y. Without ManagerOkien this leaves manager
// unset, and frameTick does nothing while manager is null.
void MenuWyboruMaszyn::onFirstEnable() {
  if (!ManagerOkien) return;
  const UIRect* prefab = IconPrefab ? IconPrefab->getComponent<UIRect>() : nullptr;
  IconLength = (prefab ? prefab->width() : 0) + 50;
  numberOfIcons = int32_t(ManagerOkien->childCount());
  manager = ManagerOkien->getComponent<UIRect>();
  for (int32_t i = 0; i < numberOfIcons; ++i)
    if (UIRect* r = ManagerOkien->child(std::size_t(i)).getComponent<UIRect>())
      r->anchoredPosition = {IconLength * float(i), r->anchoredPosition.y};
}

platform::UIButton* MenuWyboruMaszyn::iconButton(int i) const {
  if (!ManagerOkien || i < 0 || std::size_t(i) >= ManagerOkien->childCount()) return nullptr;
  return ManagerOkien->child(std::size_t(i)).getComponent<platform::UIButton>();
}

void MenuWyboruMaszyn::applyLock(int icon, uint32_t unlockLevel) {
  platform::UIButton* b = iconButton(icon);
  if (!b) return;
  if (playerscript && playerscript->level >= unlockLevel) {
    b->interactable = true;
    SceneObject& o = b->object();
    if (auto* img = o.getComponent<platform::UIImage>()) img->color = {1, 1, 1, 1};
    if (o.childCount() > 1) o.child(1).setActive(false);
    b->setUnavailable("");
  } else {
    b->interactable = false;
    b->setUnavailable(reachLevel(unlockLevel));  // a short text: no heap, every tick
  }
}

// Icon 0 has no entry in unlockLevels, so applyLock never reaches it and only this call turns it
// back on after a drag.
void MenuWyboruMaszyn::setAllInteractable(bool on) {
  for (int32_t i = 0; i < numberOfIcons; ++i)
    if (platform::UIButton* b = iconButton(i)) b->interactable = on;
}

void MenuWyboruMaszyn::frameTick() {
  if (!manager) return;
  // Runs before the drag code because applyLock makes unlocked icons interactable again, and a
  // moving drag must have the last word in the same tick.
  for (std::size_t k = 0; k < unlockLevels.size(); ++k) applyLock(int(k + 1), unlockLevels[k]);

  const platform::Input& in = scene().input();
  const float pointerX = in.pointer().x;
  if (in.pointerPressed()) startTouch = pointerX;
  if (in.pointerHeld()) {
    swipeDelta = pointerX - startTouch;
    // A drag is not a tap: no icon opens on the release that ends it.
    if (swipeDelta != 0) setAllInteractable(false);
    float x = manager->anchoredPosition.x;
    const float lo = limit();
    if ((x >= lo && x <= 0) || (x > 0 && swipeDelta < 0) || (x < lo && swipeDelta > 0))
      manager->anchoredPosition.x = x + swipeDelta;
    manager->anchoredPosition.x = std::clamp(manager->anchoredPosition.x, lo, 0.0f);
    // Measuring restarts here each frame; otherwise movement already applied to the strip would be
    // added again.
    startTouch = pointerX;
  }
  if (in.pointerReleased()) {
    // The added half pitch makes truncation pick the nearest slot. With a pitch of 350 and x =
    // -500, 675 / 350 gives 1: slot 1 at -350 is 150 away, slot 2 at -700 is 200 away.
    closestElement = int32_t(std::trunc((IconLength * 0.5f - manager->anchoredPosition.x) / IconLength));
    setAllInteractable(true);
  }
  if (!in.pointerHeld()) {
    // Towards the chosen icon's slot, at most kGlideStep per frame tick.
    const float tx = -IconLength * float(closestElement), ty = 0;
    platform::Vec2& p = manager->anchoredPosition;
    const float dx = tx - p.x, dy = ty - p.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Landing exactly on the slot avoids overshooting it and dividing by zero when d is 0. From
    // 350 pixels away, 116 steps leave 2 pixels and tick 117 snaps.
    if (d <= kGlideStep) {
      p = {tx, ty};
    } else {
      p.x += dx / d * kGlideStep;
      p.y += dy / d * kGlideStep;
    }
  }
}
