// Component: the base of every behaviour attached to a scene object.
//
// Lifecycle, driven by the scene and its frame loop:
//   onCreate       once, when the object is first active in a running scene
//                  (at scene start, on activation, or when copied/added);
//   onActivate     each time the object becomes active (and the component is
//                  enabled), right after onCreate the first time;
//   onFirstEnable  once, before the component's first fixed or frame tick;
//   fixedTick / frameTick while active and enabled;
//   onDeactivate   when the object stops being active;
//   pointerPressed / pointerReleased  when the pointer goes down / up on the
//                  object's UI picture.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "platform/sequence.h"

namespace platform {

class SceneObject;
class Scene;

class Component {
 public:
  virtual ~Component() = default;

  SceneObject& object() const { return *object_; }
  Scene& scene() const { return *scene_; }

  bool enabled() const { return enabled_; }
  // Enabling an active object's component runs onActivate (and onCreate the
  // first time); the first-enabled step follows before its next tick.
  void setEnabled(bool on);
  // Active in the hierarchy and enabled.
  bool isActiveAndEnabled() const;

  virtual void onCreate() {}
  virtual void onActivate() {}
  virtual void onFirstEnable() {}
  virtual void onDeactivate() {}
  virtual void fixedTick() {}
  virtual void frameTick() {}
  virtual void pointerPressed() {}
  virtual void pointerReleased() {}

  // A copy of this component for a copied object (see SceneObject::instantiate).
  // The lifecycle state is not copied: the copy is created afresh.
  virtual std::unique_ptr<Component> clone() const = 0;

  // Starts a sequence owned by this component's object.
  SequenceHandle startSequence(Sequence s);
  void stopSequence(const SequenceHandle& h);

 protected:
  Component() = default;
  Component(const Component&) = default;
  Component& operator=(const Component&) = default;

 private:
  friend class SceneObject;
  friend class Scene;
  friend class FrameLoop;
  SceneObject* object_ = nullptr;
  Scene* scene_ = nullptr;  // the object's, kept here: scene() is asked every tick
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool activated_ = false;  // onActivate ran and onDeactivate has not
  bool listed_ = false;     // on the scene's ticker lists as last built
  // enabled_ and the object active in the hierarchy, kept in step with both
  // at every change: the frame loop's one test per ticker, with no walk to
  // the object.
  bool live_ = false;

 protected:
  // Which ticks the class overrides; the frame loop calls only those.
  enum : uint8_t { kFixedTick = 1, kFrameTick = 2 };
  uint8_t ticks_ = kFixedTick | kFrameTick;

  // A tick as the frame loop calls it: a plain function, which for a class
  // made with ComponentOf calls that class's tick directly.
  using TickFn = void (*)(Component*);
  struct TickCalls {
    const std::type_info* type;  // the class whose ticks these call
    TickFn fixedTick;
    TickFn frameTick;
  };
  // Null: the ticks are called through the virtual functions.
  const TickCalls* tickCalls_ = nullptr;

 private:
  static void virtualFixedTick(Component* c) { c->fixedTick(); }
  static void virtualFrameTick(Component* c) { c->frameTick(); }
  // The calls for this component's ticks: the direct ones only when it is of
  // the very class they were made for (not of a class derived from it).
  TickFn fixedTickCall() const {
    return tickCalls_ && typeid(*this) == *tickCalls_->type ? tickCalls_->fixedTick : &virtualFixedTick;
  }
  TickFn frameTickCall() const {
    return tickCalls_ && typeid(*this) == *tickCalls_->type ? tickCalls_->frameTick : &virtualFrameTick;
  }
};

// Gives a component class its clone() by copy construction.
template <class Derived>
class ComponentOf : public Component {
 protected:
  // Finds out which ticks Derived declares, so that pictures and labels,
  // which have none, cost the frame loop nothing.
  ComponentOf() {
    ticks_ = uint8_t((overrides(&Derived::fixedTick) ? kFixedTick : 0) | (overrides(&Derived::frameTick) ? kFrameTick : 0));
    tickCalls_ = &kTickCalls;
  }
  ComponentOf(const ComponentOf&) = default;
  ComponentOf& operator=(const ComponentOf&) = default;

 private:
  template <class C>
  static constexpr bool overrides(void (C::*)()) {
    return !std::is_same_v<C, Component>;
  }
  static void directFixedTick(Component* c) { static_cast<Derived*>(c)->Derived::fixedTick(); }
  static void directFrameTick(Component* c) { static_cast<Derived*>(c)->Derived::frameTick(); }
  static constexpr TickCalls kTickCalls{&typeid(Derived), &directFixedTick, &directFrameTick};

 public:
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace platform
