// Scene: the one scene of the game. Owns the root object, the frame loop, the
// sequence scheduler and the services every component may reach: random
// numbers, input, audio output, app services and the advert service.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ad_service.h"
#include "platform/app_services.h"
#include "platform/audio.h"
#include "platform/frame_loop.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/sequence_scheduler.h"

namespace platform {

class UIEventSystem;
class ModalPanels;

class Scene {
 public:
  // `app` may be null: a scene of its own then uses the default data dir.
  explicit Scene(uint64_t seed = 1, std::shared_ptr<AppServices> app = nullptr);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  SceneObject& root() { return *root_; }
  // A new object as the last child of the root.
  SceneObject& createObject(std::string name) { return root_->addChild(std::move(name)); }
  // First object of that name in scene order (root included, inactive too).
  SceneObject* find(const std::string& name) const;
  // First component of type T in scene order (inactive objects included).
  template <class T>
  T* findObjectOfType() const {
    T* found = nullptr;
    visit(*root_, [&](SceneObject& o) {
      if (!found) found = o.getComponent<T>();
      return !found;
    });
    return found;
  }

  FrameLoop& loop() { return loop_; }
  const FrameLoop& loop() const { return loop_; }
  SequenceScheduler& sequences() { return sequences_; }
  Random& random() { return random_; }
  // A stream of its own for one user (created on first use, seeded from the
  // run's seed and the name), so that its draws do not depend on when other
  // parts of the game draw theirs. The reference stays valid.
  Random& random(std::string_view stream);
  uint64_t seed() const { return seed_; }
  Input& input() { return input_; }
  AudioOutput& audio() { return *audio_; }
  // Null restores the built-in recording output.
  void setAudio(AudioOutput* out) { audio_ = out ? out : &recorder_; }
  RecordingAudioOutput& audioRecord() { return recorder_; }
  AppServices& app() { return *app_; }
  // Gives the app a wall clock that starts at `epochSeconds` and runs with
  // this scene's frame clock: a run on the simulated clock then sees the
  // same real time on every run.
  void simulateWallClock(int64_t epochSeconds = kSimulatedEpoch);
  static constexpr int64_t kSimulatedEpoch = 1767225600;  // 2026-01-01 00:00:00 UTC
  AdService& ads() { return ads_; }
  UIEventSystem& ui() { return *ui_; }
  // The panels that take the keys while open (see modal_panels.h).
  ModalPanels& modals() { return *modals_; }

  // The player asked for less motion: effects that only decorate (turns,
  // pulses, pops, rocking, shakes) hold still. Motion that shows the game's
  // state, such as the reels, is not affected.
  bool reducedMotion = false;

  // Runs the creation and activation steps of everything active. Called by
  // the frame loop before the first frame; objects built before it only get
  // their lifecycle calls here.
  void start();
  bool started() const { return started_; }

  // Scene-order walk; `fn` returns false to stop. Inactive subtrees included.
  template <class Fn>
  static bool visit(SceneObject& o, Fn&& fn) {
    if (!fn(o)) return false;
    for (std::size_t i = 0; i < o.childCount(); ++i)
      if (!visit(o.child(i), fn)) return false;
    return true;
  }

  // ---- frame loop internals ----
  // Active, enabled and started components in scene order that have a fixed
  // (or frame) tick. The lists are rebuilt only after the scene's structure
  // changed (activation, enabling, a ticking component's first enable). The
  // list is only rebuilt here, so it stays as it is while the loop walks it.
  struct Ticker {
    Component* component;
    Component::TickFn tick;  // calls the component's fixed (or frame) tick
  };
  const std::vector<Ticker>& tickers(bool fixed) {
    if (tickersDirty_) rebuildTickers();  // asked twice a frame, rebuilt seldom
    return fixed ? fixedTickers_ : frameTickers_;
  }
  void markStructureChanged() { tickersDirty_ = true; }
  void runFirstEnables() {
    if (!pending_.empty()) runPendingFirstEnables();  // three times a frame, almost always none
  }

 private:
  friend class SceneObject;
  void runPendingFirstEnables();
  void rebuildTickers();
  std::shared_ptr<AppServices> app_;
  uint64_t seed_;
  Random random_;
  std::map<std::string, Random, std::less<>> streams_;
  FrameLoop loop_;
  SequenceScheduler sequences_;
  Input input_;
  RecordingAudioOutput recorder_;
  AudioOutput* audio_;
  AdService ads_;
  std::unique_ptr<UIEventSystem> ui_;
  std::unique_ptr<ModalPanels> modals_;
  std::unique_ptr<SceneObject> root_;
  bool started_ = false;
  bool simulatedWall_ = false;
  std::vector<Component*> pending_;
  bool tickersDirty_ = true;
  // Moves whenever an object's transform turns neutral or stops being so
  // (see SceneObject): world-transform shortcuts built earlier are stale.
  uint64_t neutralEpoch_ = 1;
  std::vector<Ticker> fixedTickers_, frameTickers_;
};

}  // namespace platform
