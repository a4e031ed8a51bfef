/*
 * Sends a frame's keys to one open window. takeKeys answers a showing advert first; otherwise it
 * asks topmost for the last shown panel in scene order, lets moveFocus step through its choices,
 * and presses at most one button. The focus is stored as a panel and an index, which moveFocus
 * writes and focused turns back into a button.
 */
#include "platform/modal_panels.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace platform {

void ModalPanels::add(const ModalPanel& panel) {
  auto same = [&](const ModalPanel& p) { return p.panel == panel.panel; };
  if (auto it = std::find_if(panels_.begin(), panels_.end(), same); it != panels_.end())
    *it = panel;
  else
    panels_.push_back(panel);
}

bool ModalPanels::shown(const SceneObject& panel) {
  if (!panel.activeInHierarchy()) return false;
  for (const SceneObject* o = &panel; o; o = o->parent())
    if (const Canvas* c = o->getComponent<Canvas>(); c && !c->enabled()) return false;
  return true;
}

const ModalPanel* ModalPanels::topmost() const {
  const ModalPanel* top = nullptr;
  if (std::none_of(panels_.begin(), panels_.end(), [](const ModalPanel& p) { return shown(*p.panel); })) return top;
  // Later in scene order draws on top. Asked only on a frame with a key.
  Scene::visit(scene_.root(), [&](SceneObject& o) {
    if (!o.activeInHierarchy()) return true;
    for (const ModalPanel& p : panels_)
      if (p.panel == &o && shown(o)) top = &p;
    return true;
  });
  return top;
}

void ModalPanels::takeKeys(Input& input) {
  if (scene_.ads().showing()) {
    if (input.escapePressed()) scene_.ads().close();
    input.takeKeys(everyScreen_);
    return;
  }
  const ModalPanel* top = topmost();
  if (!top) return;
  auto press = [](UIButton* b) {
    if (b) b->press();
  };
  // The panel's own buttons decide what comes of it: one key, one press.
  const bool escape = input.escapePressed(), enter = input.keyPressed(Key::Enter);
  const bool choose = enter || input.keyPressed(Key::Space);
  // Escape is tested first, so a frame with both Escape and an arrow leaves the focus where it
  // was.
  const bool moved = !escape && moveFocus(*top, input);
  // The keys are read above because this call takes them; the branches below use the saved flags.
  input.takeKeys(everyScreen_);
  if (escape)
    press(top->close);
  else if (moved)
    return;
  else if (UIButton* f = focused(); f && choose && focusPanel_ == top->panel)
    press(f);
  else if (enter)
    press(top->main);
}

UIButton* ModalPanels::focused() const {
  if (!focusPanel_ || !shown(*focusPanel_)) return nullptr;
  // Looks the choices up afresh, since add may have replaced them with a shorter list; an index
  // past the end gives null.
  for (const ModalPanel& p : panels_)
    if (p.panel == focusPanel_) return focusAt_ < p.choices.size() ? p.choices[focusAt_] : nullptr;
  return nullptr;
}

bool ModalPanels::moveFocus(const ModalPanel& top, const Input& input) {
  const std::size_t n = top.choices.size();
  if (n == 0) return false;
  const bool next = input.keyPressed(Key::Down) || input.keyPressed(Key::Right) || input.keyPressed(Key::Tab);
  const bool back = input.keyPressed(Key::Up) || input.keyPressed(Key::Left) || input.keyPressed(Key::BackTab);
  if (next == back) return false;  // neither, or both in one frame: no way to tell
  if (focusPanel_ != top.panel) {
    focusPanel_ = top.panel;
    focusAt_ = next ? 0 : n - 1;
  } else {
    // Adding n first keeps the unsigned index from wrapping below zero: with n = 3, back from 0
    // gives (0 + 3 - 1) % 3 = 2.
    focusAt_ = next ? (focusAt_ + 1) % n : (focusAt_ + n - 1) % n;
  }
  return true;
}

}  // namespace platform
