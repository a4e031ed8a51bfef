#include "platform/component.h"

#include "platform/scene.h"
#include "platform/scene_object.h"

namespace platform {

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  live_ = on && object_ && object_->activeInHierarchy();
  // A component left on the ticker lists while disabled is passed over
  // there, and ticks again once enabled: only one missing from them needs
  // the lists built again.
  if (object_ && ticks_ && on && !listed_) object_->scene().markStructureChanged();
  if (!object_ || !object_->scene().started() || !object_->activeInHierarchy()) return;
  if (on) {
    object_->wake();  // runs onCreate/onActivate for this (and only not-yet-run) steps
  } else if (activated_) {
    activated_ = false;
    onDeactivate();
  }
}

SequenceHandle Component::startSequence(Sequence s) { return object_->startSequence(std::move(s)); }
void Component::stopSequence(const SequenceHandle& h) { object_->stopSequence(h); }

}  // namespace platform
