// FirstVisitGuide: the short guide a new player meets on the first start: a
// few steps shown one at a time on a panel over the game, each a picture, a
// title and a line, with NEXT (DONE on the last step) and SKIP. Finishing or
// skipping marks it seen in the settings, so it shows once; the options
// screen can show it again. The steps and the panel are set up with the
// scene; this holds which step shows. Depends on the settings and UI controls.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/picture.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

class GameSettings;

class FirstVisitGuide : public platform::ComponentOf<FirstVisitGuide> {
 public:
  struct Step {
    platform::Picture picture;
    std::string title;
    std::string text;
  };

  std::vector<Step> steps;
  GameSettings* settings = nullptr;  // where "seen" is kept
  platform::SceneObject* panel = nullptr;  // shown while the guide is open
  platform::UIImage* picture = nullptr;
  platform::UIText* title = nullptr;
  platform::UIText* text = nullptr;
  platform::UIText* counter = nullptr;    // "1 / 4"
  platform::UIText* nextLabel = nullptr;  // "NEXT", or "DONE" on the last step

  // Opens the guide at its first step (also when it was seen before).
  void Show();
  // Opens it only if the settings say it has not been seen.
  void ShowIfNew();
  // The next step, or, after the last one, closes the guide as seen.
  void Next();
  // Closes the guide as seen.
  void Skip();

  bool showing() const { return panel && panel->activeSelf(); }
  // The step showing, counted from 0; -1 while closed.
  int step() const { return showing() ? step_ : -1; }

 private:
  void showStep();
  void close();
  int step_ = 0;
};
