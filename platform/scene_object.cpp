#include "platform/scene_object.h"

#include <cmath>

#include "platform/scene.h"

namespace platform {

namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
float safeDiv(float a, float b) { return b == 0 ? 0 : a / b; }
}  // namespace

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), neutralEpoch_(&scene.neutralEpoch_) {}

SceneObject& SceneObject::addChild(std::string name) {
  children_.push_back(std::make_unique<SceneObject>(*scene_, std::move(name)));
  children_.back()->parent_ = this;
  children_.back()->activeInHierarchy_ = activeInHierarchy_;
  return *children_.back();
}

std::size_t SceneObject::siblingIndex() const {
  if (!parent_) return 0;
  for (std::size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return i;
  return 0;
}

SceneObject* SceneObject::find(const std::string& name) const {
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (SceneObject* f = c->find(name)) return f;
  }
  return nullptr;
}

bool SceneObject::isSelfOrDescendantOf(const SceneObject& other) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == &other) return true;
  return false;
}

void SceneObject::refreshActiveInHierarchy() {
  bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
  if (now == activeInHierarchy_) return;  // the subtree below follows this one
  activeInHierarchy_ = now;
  refreshComponentsLive();
  for (auto& child : children_) child->refreshActiveInHierarchy();
}

void SceneObject::refreshAllActiveInHierarchy() {
  activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy_);
  refreshComponentsLive();
  for (auto& child : children_) child->refreshAllActiveInHierarchy();
}

void SceneObject::setActive(bool on) {
  if (active_ == on) return;
  bool was = activeInHierarchy();
  active_ = on;
  // Before any lifecycle step: they may ask anything below.
  refreshActiveInHierarchy();
  // Only components with ticks are on the frame loop's lists: showing and
  // hiding pictures and labels (most of what a spin toggles) leaves them be.
  if (subtreeTicks()) scene_->markStructureChanged();
  bool now = activeInHierarchy();
  if (was == now) return;
  if (!scene_->started()) {
    // No lifecycle steps before the scene starts, but a hidden owner's sequences still end.
    if (!now) stopSubtreeSequences();
    return;
  }
  if (now)
    wake();
  else
    sleep();
}

bool SceneObject::subtreeTicks() const {
  for (auto& c : components_)
    if (c->ticks_) return true;
  for (auto& child : children_)
    if (child->subtreeTicks()) return true;
  return false;
}

void SceneObject::wake() {
  // Index loops: onCreate may add components or children.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->created_) {
      c->created_ = true;
      c->onCreate();
    }
    if (c->enabled_ && !c->activated_ && activeInHierarchy()) {
      c->activated_ = true;
      c->onActivate();
      if (!c->started_) scene_->pending_.push_back(c);
    }
  }
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->active_ && activeInHierarchy()) children_[i]->wake();
}

void SceneObject::sleep() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->activated_) {
      c->activated_ = false;
      c->onDeactivate();
    }
  }
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->active_) children_[i]->sleep();
  // Only the top of the deactivated subtree stops sequences, once for all.
  if (!parent_ || parent_->activeInHierarchy()) stopSubtreeSequences();
}

void SceneObject::stopSubtreeSequences() {
  scene_->sequences().stopIf(
      [this](const SceneObject* owner) { return owner && owner->isSelfOrDescendantOf(*this); });
}

void SceneObject::attach(std::unique_ptr<Component> c) {
  scene_->markStructureChanged();
  c->object_ = this;
  c->scene_ = scene_;
  c->live_ = c->enabled_ && activeInHierarchy_;
  components_.push_back(std::move(c));
  if (scene_->started() && activeInHierarchy()) wake();
}

void SceneObject::copyInto(SceneObject& target) const {
  target.active_ = active_;
  target.localPosition_ = localPosition_;
  target.localRotation_ = localRotation_;
  target.localScale_ = localScale_;
  target.transformChanged();
  for (auto& c : components_) {
    std::unique_ptr<Component> copy = c->clone();
    copy->object_ = &target;
    copy->scene_ = target.scene_;
    copy->created_ = copy->started_ = copy->activated_ = copy->listed_ = false;
    copy->live_ = false;  // set once the copy is hung in (refreshAllActiveInHierarchy)
    target.components_.push_back(std::move(copy));
  }
  for (auto& child : children_) child->copyInto(target.addChild(child->name_));
}

SceneObject& SceneObject::instantiate(const SceneObject& templ, SceneObject& parent) {
  parent.scene_->markStructureChanged();
  // Built apart and hung in afterwards, so a template copied into its own
  // subtree is copied as it was, not chasing its growing children.
  auto built = std::make_unique<SceneObject>(*parent.scene_, templ.name_);
  templ.copyInto(*built);
  built->parent_ = &parent;
  parent.children_.push_back(std::move(built));
  SceneObject& copy = *parent.children_.back();
  copy.refreshAllActiveInHierarchy();
  if (copy.scene_->started() && copy.activeInHierarchy()) copy.wake();
  return copy;
}

// ---- transform ----

namespace {

bool positiveZero(float v) { return v == 0 && !std::signbit(v); }

// Neutral: adding the position is adding +0, and there is no turn or scale.
bool neutralTransform(const Vec3& p, const Quat& r, const Vec3& s) {
  return positiveZero(p.x) && positiveZero(p.y) && positiveZero(p.z) && r.x == 0 && r.y == 0 && r.z == 0 &&
         r.w == 1 && s.x == 1 && s.y == 1 && s.z == 1;
}

// Each level applies its own scale, then rotation, then offset, so a
// stretched parent above a turned child bends the child's frame as drawn.
// Most objects are neither turned nor scaled; for them a level of the chain
// is one addition, with the same result as the full transform.
bool plainTransform(const Quat& r, const Vec3& s) {
  return r.x == 0 && r.y == 0 && r.z == 0 && r.w == 1 && s.x == 1 && s.y == 1 && s.z == 1;
}

}  // namespace

void SceneObject::transformChanged() {
  plain_ = plainTransform(localRotation_, localScale_);
  bool now = plain_ && neutralTransform(localPosition_, localRotation_, localScale_);
  if (now == neutral_) return;
  neutral_ = now;
  ++*neutralEpoch_;
}

void SceneObject::rebuildShortcut() const {
  if (!neutral_) {
    firstMoving_ = this;
    passedNeutral_ = false;
  } else {
    bool above = false;
    firstMoving_ = parent_ ? parent_->firstMoving(above) : nullptr;
    passedNeutral_ = true;
  }
  shortcutEpoch_ = *neutralEpoch_;
}

Vec3 SceneObject::lossyScale() const {
  // Neutral levels multiply by 1, which changes nothing.
  bool passed = false;
  const SceneObject* o = firstMoving(passed);
  if (!o) return {1, 1, 1};
  return o->parent_ ? o->parent_->lossyScale().scaled(o->localScale_) : o->localScale_;
}

Quat SceneObject::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void SceneObject::setRotation(Quat world) {
  localRotation_ = parent_ ? (parent_->rotation().inverse() * world).normalized() : world;
  transformChanged();
}

Vec3 SceneObject::inverseThrough(Vec3 world) const {
  Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
  if (plain_) return p - localPosition_;
  Vec3 d = localRotation_.inverse().rotate(p - localPosition_);
  return {safeDiv(d.x, localScale_.x), safeDiv(d.y, localScale_.y), safeDiv(d.z, localScale_.z)};
}

void SceneObject::rotate(Vec3 eulerDegrees) {
  localRotation_ = (localRotation_ * Quat::euler(eulerDegrees)).normalized();
  transformChanged();
}

void SceneObject::rotateAround(Vec3 point, Vec3 axis, float radians) {
  Quat q = Quat::angleAxis(radians * kRadToDeg, axis);
  setPosition(point + q.rotate(position() - point));
  // rotation() and setRotation() each walk the turns above; the position
  // written changes none of them, so one walk serves both, the same floats.
  if (!parent_) {
    localRotation_ = (q * localRotation_).normalized();
  } else {
    const Quat above = parent_->rotation();
    localRotation_ = (above.inverse() * (q * (above * localRotation_)).normalized()).normalized();
  }
  transformChanged();
}

// ---- sequences ----

SequenceHandle SceneObject::startSequence(Sequence s) {
  if (!activeInHierarchy()) return {};  // an inactive owner cannot run a sequence
  return scene_->sequences().start(this, std::move(s));
}

SequenceHandle SceneObject::callAfter(double seconds, void (*fn)(void*), void* context) {
  if (!activeInHierarchy()) return {};
  return scene_->sequences().callAfter(this, seconds, fn, context);
}

void SceneObject::stopSequence(const SequenceHandle& h) { scene_->sequences().stop(h); }

}  // namespace platform
