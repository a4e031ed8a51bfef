// ModalPanels: the panels and windows that take the keys while they are open
// (a paytable, an options screen, a quest window, a reward window...). Keys
// press only what a click could press, so with any of them open the keys go
// to the topmost one or nowhere:
//   - Escape presses its close button (a reward window's close button is the
//     one that pays, so closing it by Escape pays as a click would);
//   - Enter presses its main button, if it has one;
//   - every other key does nothing, and none reaches the screen behind.
// With none open the keys are left for the game (Escape then ends it). An
// advert card counts as the topmost window while it is up: Escape presses
// its close button (once it shows), nothing else answers.
//
// How to use it: whoever builds a panel registers it once, with the scene:
//
//   scene.modals().add({&window, &closeButton, &okButton});
//
// The panel is open while its object is shown: active in the hierarchy and
// on a canvas that is drawn (not switched off). Of several open panels the
// topmost is the one drawn last, that is the last in scene order, the same
// rule that decides which one the pointer hits. A button that is missing,
// hidden or locked is not pressed: the key then does nothing.
//
// The frame loop hands the frame's keys here in its input phase, after the
// pointer events and before the frame ticks, so a key taken here is not seen
// by any component that frame. Depends on the scene, input and UI buttons.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class Scene;
class SceneObject;
class Input;
class UIButton;

struct ModalPanel {
  SceneObject* panel = nullptr;  // open while shown; never null
  UIButton* close = nullptr;     // Escape presses it
  UIButton* main = nullptr;      // Enter presses it; null for a panel without one
};

class ModalPanels {
 public:
  explicit ModalPanels(Scene& scene) : scene_(scene) {}

  // Registers a panel for as long as the scene lives (objects are never
  // destroyed during play). Registering the same object again replaces it.
  void add(const ModalPanel& panel);
  // The open panel drawn on top, or null when none is open.
  const ModalPanel* topmost() const;
  // Whether `panel` is shown (active in the hierarchy, its canvases drawn).
  static bool shown(const SceneObject& panel);

  // The input phase: with an advert card up or a panel open, answers
  // Escape and Enter as above and takes every key of the frame from `input`
  // but the ones that answer on every screen.
  void takeKeys(Input& input);
  // Keys that work whatever is open (bit k: Key k), such as fullscreen.
  void setKeysForEveryScreen(uint32_t keys) { everyScreen_ = keys; }

 private:
  Scene& scene_;
  std::vector<ModalPanel> panels_;
  uint32_t everyScreen_ = 0;
};

}  // namespace platform
