// SceneObject: a node of the scene with a transform, ordered children, an
// active flag and components. Objects are owned by their parent (the root by
// the Scene) and are never destroyed while the scene runs.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/sequence.h"

namespace platform {

class Scene;

class SceneObject {
 public:
  SceneObject(Scene& scene, std::string name);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  Scene& scene() const { return *scene_; }

  // ---- hierarchy ----
  SceneObject* parent() const { return parent_; }
  // Creates a new child at the end of the children, at local origin.
  SceneObject& addChild(std::string name);
  std::size_t childCount() const { return children_.size(); }
  SceneObject& child(std::size_t i) const { return *children_.at(i); }
  // Position of this object among its parent's children.
  std::size_t siblingIndex() const;
  // Depth-first search of the descendants (inactive ones included), not self.
  SceneObject* find(const std::string& name) const;
  // True if `other` is this object or one of its ancestors.
  bool isSelfOrDescendantOf(const SceneObject& other) const;

  // ---- active flag ----
  bool activeSelf() const { return active_; }
  // This object and every ancestor active. Kept up to date by setActive and
  // by hanging an object in, so asking costs no walk up the chain.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activation runs onCreate/onActivate on the subtree that becomes active;
  // deactivation runs onDeactivate and stops every sequence owned there.
  void setActive(bool on);

  // ---- transform (local values are relative to the parent) ----
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    positionChanged();
  }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) {
    localRotation_ = q;
    transformChanged();
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    transformChanged();
  }
  Vec3 localEulerAngles() const { return localRotation_.eulerDegrees(); }
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }

  // World position. Costs a step per level that is turned, scaled or moved;
  // levels at rest cost nothing (see neutral_).
  Vec3 position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }
  void setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
    positionChanged();
  }
  Quat rotation() const;  // world
  void setRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().eulerDegrees(); }
  Vec3 lossyScale() const;  // world scale, ignoring rotation
  // Turns the object about its own axes by Euler degrees (local space).
  void rotate(Vec3 eulerDegrees);
  // Turns the object (position and rotation) about the world `axis` through
  // the world `point` by `radians`.
  void rotateAround(Vec3 point, Vec3 axis, float radians);
  // Point in this object's local space to world space.
  Vec3 transformPoint(Vec3 local) const {
    // The same additions in the same order as a walk over every level; a
    // run of neutral levels is one +0, which only turns -0 into +0.
    Vec3 p = local;
    bool passed = false;
    const SceneObject* o = firstMoving(passed);
    while (true) {
      if (passed) p = Vec3{} + p;
      if (!o) return p;
      p = o->plain_ ? o->localPosition_ + p : o->localPosition_ + o->localRotation_.rotate(p.scaled(o->localScale_));
      if (!o->parent_) return p;
      o = o->parent_->firstMoving(passed);
    }
  }
  // No turn and scale 1 (a turn's -0 counts as none): this level adds its
  // local position to a point and does nothing else to it.
  bool isPlain() const { return plain_; }
  // A parent, and every level from it up neutral (position +0, no turn,
  // scale 1): position() is then Vec3{} + localPosition(), to the bit, and
  // setPosition(w) keeps w as it stands. Told by the shortcut the world
  // transforms keep, so asking costs a compare or two, and the answer is
  // always that of the moment: any write that changes it moves the epoch.
  bool parentsNeutral() const {
    bool passed = false;
    return parent_ && !parent_->firstMoving(passed);
  }
  // World point to this object's local space (a zero scale maps to 0).
  Vec3 inverseTransformPoint(Vec3 world) const {
    // Taking +0 away changes nothing, so neutral levels are skipped outright.
    bool passed = false;
    const SceneObject* o = firstMoving(passed);
    if (!o) return world;
    if (o->plain_ && (!o->parent_ || !o->parent_->firstMoving(passed))) return world - o->localPosition_;
    return o->inverseThrough(world);
  }

  // ---- components ----
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // This object or the nearest ancestor carrying a T.
  template <class T>
  T* getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  std::size_t componentCount() const { return components_.size(); }
  Component& component(std::size_t i) const { return *components_.at(i); }

  // Copies `templ` with its components and descendants as the last child of
  // `parent`. The copy keeps the template's active flags and transform.
  static SceneObject& instantiate(const SceneObject& templ, SceneObject& parent);

  // ---- sequences ----
  SequenceHandle startSequence(Sequence s);
  void stopSequence(const SequenceHandle& h);
  // Runs `fn(context)` once, `seconds` from now, where a sequence started
  // here that only waited that long would be resumed (see
  // SequenceScheduler::callAfter); none while this object is inactive.
  SequenceHandle callAfter(double seconds, void (*fn)(void*), void* context);

 private:
  friend class Scene;
  friend class Component;
  void attach(std::unique_ptr<Component> c);
  void copyInto(SceneObject& target) const;
  // Lifecycle walks over the subtree, skipping inactive children.
  void wake();
  void sleep();
  // Stops every sequence owned by this object or a descendant.
  void stopSubtreeSequences();
  // Keeps the neutral flag and the chain shortcuts below in step with the
  // local transform; called by every write of it.
  void transformChanged();
  // The same after a write of the position alone.
  void positionChanged() {
    // All three +0 (no -0): every bit clear, told on the bits at once.
    static_assert(sizeof(Vec3) == 12);
    uint64_t xy;
    uint32_t z;
    std::memcpy(&xy, &localPosition_, 8);
    std::memcpy(&z, reinterpret_cast<const char*>(&localPosition_) + 8, 4);
    bool now = plain_ && (xy | z) == 0;
    if (now == neutral_) return;
    neutral_ = now;
    ++*neutralEpoch_;
  }
  // The nearest of this object and its ancestors whose transform is not
  // neutral, or null; and whether neutral levels were passed on the way.
  const SceneObject* firstMoving(bool& passedNeutral) const {
    if (shortcutEpoch_ != *neutralEpoch_) rebuildShortcut();
    passedNeutral = passedNeutral_;
    return firstMoving_;
  }
  void rebuildShortcut() const;
  // inverseTransformPoint from this level, which is not neutral, upwards.
  Vec3 inverseThrough(Vec3 world) const;
  // True if a component here or below has a fixed or frame tick.
  bool subtreeTicks() const;
  // Sets activeInHierarchy_ here and below from the parent's: the first
  // after this object's own flag changed (the levels below are right for
  // their parents), the second for a copy just hung in, which is set afresh.
  void refreshActiveInHierarchy();
  void refreshAllActiveInHierarchy();
  // Sets each component's live_ from its enabled flag and activeInHierarchy_.
  void refreshComponentsLive() {
    for (auto& c : components_) c->live_ = c->enabled_ && activeInHierarchy_;
  }

  Scene* scene_;
  std::string name_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  bool activeInHierarchy_ = true;  // active_ and the parent's activeInHierarchy_
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  // A neutral level (position +0, no turn, scale 1) changes a world point
  // only by turning -0 into +0, and a local point not at all, so world
  // transforms jump over chains of them: most of the scene's grouping
  // objects are neutral. The shortcut is rebuilt when the scene's neutral
  // epoch moves, which happens only when some level turns neutral or stops
  // being so.
  bool neutral_ = true;
  bool plain_ = true;  // no turn and scale 1: a level is one addition
  mutable const SceneObject* firstMoving_ = nullptr;
  mutable bool passedNeutral_ = false;
  mutable uint64_t shortcutEpoch_ = 0;  // 0: never built
  uint64_t* neutralEpoch_;              // the scene's
};

}  // namespace platform
