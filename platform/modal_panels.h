// ModalPanels: the panels and windows that take the keys while they are open
// (a paytable, an options screen, a quest window, a reward window...). Keys
// press only what a click could press, so with any of them open the keys go
// to the topmost one or nowhere:
//   - Escape presses its close button (a reward window's close button is the
//     one that pays, so closing it by Escape pays as a click would);
//   - Enter presses its main button, if it has one;
//   - on a panel with a list of choices (a menu), the arrows and Tab move a
//     focus along them: the first of those keys shows it, on the first choice
//     (Down, Right, Tab) or the last (Up, Left, Shift+Tab); the next ones
//     step it on or back, round from the last to the first. While it shows,
//     Enter or Space presses the focused choice instead. The focus is
//     forgotten when the panel closes, and drawn as a frame round the choice;
//   - every other key does nothing, and none reaches the screen behind.
// With none open the keys are left for the game (Escape then ends it). An
// advert card counts as the topmost window while it is up: Escape presses
// its close button (once it shows), nothing else answers.
//
// How to use it: whoever builds a panel registers it once, with the scene:
//
//   scene.modals().add({&window, &closeButton, &okButton});
//   scene.modals().add({&menu, &closeButton, nullptr, {&first, &second}});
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
  std::vector<UIButton*> choices{};  // what the focus steps through, in order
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

  // The choice the focus is on, or null when no focus shows.
  UIButton* focused() const;
  // Once a frame: forgets the focus of a panel that has closed, so that it
  // opens again with none.
  void forgetClosedFocus() {
    if (focusPanel_ && !shown(*focusPanel_)) focusPanel_ = nullptr;
  }

 private:
  // Moves the focus of `top` for this frame's keys; whether a key moved it.
  bool moveFocus(const ModalPanel& top, const Input& input);

  Scene& scene_;
  std::vector<ModalPanel> panels_;
  uint32_t everyScreen_ = 0;
  const SceneObject* focusPanel_ = nullptr;  // the panel the focus shows on
  std::size_t focusAt_ = 0;                  // its choice under the focus
};

}  // namespace platform
