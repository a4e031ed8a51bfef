// SceneObject: a node of the scene with a transform, ordered children, an
// active flag and components. Objects are owned by their parent (the root by
// the Scene) and are never destroyed while the scene runs.
#pragma once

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
  bool activeInHierarchy() const;
  // Activation runs onCreate/onActivate on the subtree that becomes active;
  // deactivation runs onDeactivate and stops every sequence owned there.
  void setActive(bool on);

  // ---- transform (local values are relative to the parent) ----
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) { localRotation_ = q; }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 localEulerAngles() const { return localRotation_.eulerDegrees(); }
  void setLocalEulerAngles(Vec3 degrees) { localRotation_ = Quat::euler(degrees); }

  Vec3 position() const;  // world
  void setPosition(Vec3 world);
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
  Vec3 transformPoint(Vec3 local) const;
  // World point to this object's local space (a zero scale maps to 0).
  Vec3 inverseTransformPoint(Vec3 world) const;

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

  Scene* scene_;
  std::string name_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace platform
