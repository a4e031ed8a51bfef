#include "platform/scene.h"

#include "platform/modal_panels.h"
#include "platform/ui_event_system.h"

namespace platform {

Scene::Scene(uint64_t seed, std::shared_ptr<AppServices> app)
    : app_(app ? std::move(app) : std::make_shared<AppServices>()),
      seed_(seed),
      random_(seed),
      loop_(*this),
      sequences_(loop_.clock()),
      audio_(&recorder_),
      ads_([this] { return loop_.time(); }),
      ui_(std::make_unique<UIEventSystem>(*this)),
      modals_(std::make_unique<ModalPanels>(*this)),
      root_(std::make_unique<SceneObject>(*this, "Scene")) {
  recorder_.setClock([this] { return std::pair<uint64_t, double>{loop_.frameCount(), loop_.time()}; });
}

// The scene's components may wait for the results of their writes: they
// are delivered while the components still live.
Scene::~Scene() {
  app_->waitUntilWritten();
  // The app may outlive the scene: its wall clock must not read this one's.
  if (simulatedWall_) app_->setWallClock(nullptr);
}

void Scene::simulateWallClock(int64_t epochSeconds) {
  simulatedWall_ = true;
  app_->setWallClock([this, epochSeconds] { return epochSeconds + int64_t(loop_.time()); });
  app_->setSteadyClock([this] { return loop_.time(); });
}

Random& Scene::random(std::string_view stream) {
  auto it = streams_.find(stream);
  if (it == streams_.end()) it = streams_.emplace(std::string(stream), Random(Random::streamSeed(seed_, stream))).first;
  return it->second;
}

SceneObject* Scene::find(const std::string& name) const {
  if (root_->name() == name) return root_.get();
  return root_->find(name);
}

void Scene::start() {
  if (started_) return;
  started_ = true;
  if (root_->activeSelf()) root_->wake();
}

void Scene::rebuildTickers() {
  tickersDirty_ = false;
  for (const Ticker& t : fixedTickers_) t.component->listed_ = false;
  for (const Ticker& t : frameTickers_) t.component->listed_ = false;
  fixedTickers_.clear();
  frameTickers_.clear();
  auto walk = [&](auto&& self, SceneObject& o) -> void {
    if (!o.activeSelf()) return;
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
      Component& c = o.component(i);
      if (!c.enabled_ || !c.started_) continue;
      if (c.ticks_ & Component::kFixedTick) fixedTickers_.push_back({&c, c.fixedTickCall()});
      if (c.ticks_ & Component::kFrameTick) frameTickers_.push_back({&c, c.frameTickCall()});
      if (c.ticks_) c.listed_ = true;
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) self(self, o.child(i));
  };
  walk(walk, *root_);
}

void Scene::runPendingFirstEnables() {
  // A first-enabled step may activate more objects; keep going until none wait.
  std::size_t i = 0;
  while (i < pending_.size()) {
    Component* c = pending_[i++];
    if (!c->started_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      // Pictures and labels have no ticks: their start leaves the lists be.
      if (c->ticks_) tickersDirty_ = true;
      c->onFirstEnable();
    }
  }
  pending_.clear();
}

}  // namespace platform
