// The demo scene the app shows until the game's own screens are in place: an
// emoji picture, a score label, a fill bar and a button that counts the score
// up, pops the picture and beeps; a few world sprites turn and scroll behind
// a mask. It exercises every kind of drawing the backend offers.
#pragma once

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/sequence.h"

struct AppOptions;

namespace platform {
class Scene;
class SceneObject;
class UIButton;
class UIScrollBar;
class UIText;
}  // namespace platform

// Builds the scene the app runs.
void buildScene(platform::Scene& scene, const AppOptions& options);

// A short beep made in code: `seconds` of a sine at `hertz`, shaped so it
// neither clicks in nor out.
platform::AudioClipPtr makeBeep(double hertz = 880, double seconds = 0.15, int sampleRate = 48000);

// The demo's one behaviour: the button's count-up, the turning star, the
// scrolling masked strip, and Escape to quit.
class DemoScript : public platform::ComponentOf<DemoScript> {
 public:
  platform::UIText* score = nullptr;
  platform::UIButton* playButton = nullptr;
  platform::UIScrollBar* bar = nullptr;
  platform::SceneObject* picture = nullptr;  // popped at the end of a round
  platform::SceneObject* star = nullptr;     // turns all the time
  platform::SceneObject* strip = nullptr;    // scrolls behind the mask
  platform::AudioSource* beep = nullptr;

  // Starts a round unless one is running; bound to the button.
  void Play();
  int points() const { return points_; }
  bool playing() const { return playing_; }

  void onFirstEnable() override;
  void frameTick() override;

 private:
  platform::Sequence Round();
  platform::Sequence Pop();
  int points_ = 0;
  bool playing_ = false;
};
