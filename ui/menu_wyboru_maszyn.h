// MenuWyboruMaszyn: the machine menu's strip of icons. The strip follows a
// mouse or touch drag sideways, never past its first or last icon, and when
// the pointer is let go it glides to the nearest icon. Every icon after the
// first stays locked (not interactable, dimmed, padlocked) until the player's
// level reaches its unlock level; a locked icon, pressed, says the level it
// needs ("Reach level 3").
//
// Depends on the engine's input and UI rectangles, and on the wallet's level.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

class PlayerScript;

class MenuWyboruMaszyn : public platform::ComponentOf<MenuWyboruMaszyn> {
 public:
  bool isDraging = false;  // kept for the scene; the strip itself does not read it
  float startTouch = 0;    // pointer x at the press or at the previous frame of the drag
  float swipeDelta = 0;    // pointer movement in x since the previous frame
  float IconLength = 0;    // icon pitch: the template's width plus 50
  int32_t numberOfIcons = 0;
  int32_t closestElement = 0;           // the icon the strip glides to
  platform::UIRect* manager = nullptr;  // the strip's rectangle; its anchored x is the scroll position
  platform::SceneObject* ManagerOkien = nullptr;  // the strip; children are the icons (button + picture)
  platform::SceneObject* IconPrefab = nullptr;    // the icon template; only its width is used
  PlayerScript* playerscript = nullptr;
  // The player level that unlocks icon k + 1, for each icon after the first (game data).
  std::vector<uint32_t> unlockLevels{3, 7};

  // Glide speed: canvas pixels per frame tick.
  static constexpr float kGlideStep = 3.0f;

  // Lays the icons out one pitch apart.
  void onFirstEnable() override;
  // Level locks, then the drag and the glide.
  void frameTick() override;

  // The scroll position below which the strip never goes (the last icon).
  float limit() const { return -IconLength * float(numberOfIcons - 1); }

 private:
  platform::UIButton* iconButton(int i) const;
  void applyLock(int icon, uint32_t unlockLevel);
  void setAllInteractable(bool on);
};
