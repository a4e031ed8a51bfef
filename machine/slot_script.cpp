// The reel strip: building, scrolling with wrap, stopping and resting, the
// companion's placement and the wind-up and settle motions.
#include "machine/slot_script.h"

#include "audio/audio_manager.h"
#include "machine/machine_script.h"
#include "machine/slot_step.h"
#include "platform/scene.h"
#include "platform/world_renderers.h"

using platform::SceneObject;
using platform::Sequence;
using platform::Vec3;

namespace {

float drawnHeight(const SceneObject& o) {
  auto* r = o.getComponent<platform::SpriteRenderer>();
  return r ? r->size.y : 0.0f;
}

// The drawn height times the vertical scale: the symbol's height on the strip.
float scaledHeight(const SceneObject& o) { return drawnHeight(o) * o.localScale().y; }

}  // namespace

float SlotScript::symbolHeight() const {
  if (elements.empty()) return 0.0f;
  return (renderers[0] ? renderers[0]->size.y : 0.0f) * elements[0]->localScale().y;
}

SceneObject* SlotScript::companion() const {
  // Found once: objects never change places, and the settle asks on every
  // step. A copied strip carries the original's answer: look again.
  if (!companionFound_ || companionOf_ != &object()) {
    companionOf_ = &object();
    SceneObject* parent = object().parent();
    std::size_t next = object().siblingIndex() + 1;
    companion_ = parent && next < parent->childCount() ? &parent->child(next) : nullptr;
    companionFound_ = true;
  }
  return companion_;
}

void SlotScript::onFirstEnable() {
  audiomanager = scene().findObjectOfType<AudioManager>();
  machinescript = object().getComponentInParent<MachineScript>();
  if (!machinescript || !machinescript->element) return;
  const auto& pictures = machinescript->sprite_element;
  const int n = int(pictures.size());
  elements.assign(n, nullptr);
  renderers.assign(n, nullptr);
  for (int j = 0; j < n; ++j) {
    SceneObject& e = SceneObject::instantiate(*machinescript->element, object());
    elements[j] = &e;
    // Measured on the new copy before its picture is set: the template's height.
    float h = scaledHeight(e);
    Vec3 s = object().position();
    if (is_bottom) object().setPosition({s.x, s.y - h, 0});
    s = object().position();
    e.setPosition({s.x, s.y + float(j) * h, 0});
    renderers[j] = e.getComponent<platform::SpriteRenderer>();
    if (renderers[j]) renderers[j]->picture = pictures[j];
    e.setName(pictures[j].name());
  }
  restWhenBuilt();
}

void SlotScript::MoveSlot() {
  if (elements.empty()) return;
  SceneObject& self = object();
  if (!self.parentsNeutral() || !self.isPlain()) [[unlikely]]
    return moveThroughScene();
  stepLocal(self, machinescript->spin_speed, machinescript->bottom_edge);
}

void SlotScript::moveThroughScene() {
  // Something above is moved, turned or scaled, or the strip itself is
  // turned or scaled: the step through the scene's world transforms.
  SceneObject& self = object();
  Vec3 p = self.position();
  self.setPosition({p.x, p.y - machinescript->spin_speed, 0});
  const float h = renderers.back() ? renderers.back()->size.y : 0.0f;
  if (elements.back()->position().y + h / 2 < machinescript->bottom_edge) {
    p = self.position();
    self.setPosition({p.x, p.y + 2 * float(elements.size()) * symbolHeight(), 0});
  }
}

void SlotScript::placeAt(int32_t index_of_element) {
  float h = symbolHeight();
  Vec3 p = object().position();
  object().setPosition({p.x, kMiddleRow - float(index_of_element) * h, 0});
  Match(int32_t(object().siblingIndex()) + 1, index_of_element);
}

void SlotScript::writeColumn(int32_t index_of_element, int32_t i) {
  const int n = int(elements.size());
  auto name = [&](int j) { return &renderers[j]->picture.name(); };
  machinescript->setCell(i, 0, name(index_of_element == 0 ? n - 1 : index_of_element - 1));
  machinescript->setCell(i, 1, name(index_of_element));
  machinescript->setCell(i, 2, name(index_of_element == n - 1 ? 0 : index_of_element + 1));
}

bool SlotScript::StopSlot(int32_t index_of_element, int32_t i) {
  if (audiomanager) audiomanager->Play("Blob");
  placeAt(index_of_element);
  // The settle's first step runs at once and moves the companion with the
  // lead, so the band stays end to end through the bounce.
  object().startSequence(Dopasowanie(object().position(), i, true));
  writeColumn(index_of_element, i);
  return false;
}

void SlotScript::RestAt(int32_t index_of_element, int32_t i) {
  if (index_of_element < 0 || index_of_element >= int32_t(elements.size())) return;
  placeAt(index_of_element);
  // Match leaves the companion one scroll step up, for the step the machine
  // gives it right after a stop; at rest that step is taken here, so the
  // band lies end to end as after any settled stop.
  if (SceneObject* other = companion())
    if (auto* c = other->getComponent<SlotScript>()) c->MoveSlot();
  writeColumn(index_of_element, i);
}

void SlotScript::restWhenBuilt() {
  // Whichever strip of the reel is built last places the reel: the lead
  // needs its companion's symbols to place it.
  SceneObject* parent = object().parent();
  const std::size_t at = object().siblingIndex();
  if (!parent || (is_bottom && at == 0)) return;
  SlotScript* lead = is_bottom ? parent->child(at - 1).getComponent<SlotScript>() : this;
  if (!lead || lead->rest_stop < 0 || lead->elements.empty()) return;
  SceneObject* other = lead->companion();
  SlotScript* partner = other ? other->getComponent<SlotScript>() : nullptr;
  if (!partner || partner->elements.empty()) return;
  // Child 2r + 1 of the machine is reel r's lead.
  const std::size_t leadAt = lead->object().siblingIndex();
  if (leadAt == 0) return;
  lead->RestAt(lead->rest_stop, int32_t((leadAt - 1) / 2));
}

void SlotScript::Match(int32_t x, int32_t index_of_element) {
  SceneObject* parent = object().parent();
  if (!parent || x < 0 || std::size_t(x) >= parent->childCount()) return;
  SceneObject& other = parent->child(std::size_t(x));
  const int n = int(elements.size());
  float span = float(n) * symbolHeight();
  Vec3 p = object().position();
  float y = index_of_element < n / 2 ? p.y + machinescript->spin_speed - span : p.y + machinescript->spin_speed + span;
  other.setPosition({p.x, y, 0});
}

Sequence SlotScript::Dopasowanie(Vec3 Pozycja, int32_t i, bool dol) {
  Vec3 target = Pozycja - Vec3{0, 0.5f, 0};
  float speed = 0.07f;
  // The strip, its companion and the frame loop are found once: the settle
  // steps on every frame. The strip's world position is taken once a step,
  // for the test and the move alike: the companion, a sibling, moves in
  // between and leaves it where it was. Anything may have run between two
  // steps, so each step asks afresh whether every level above the strips
  // (the companion's too: the same levels) is neutral; while it is, a world
  // position is +0 plus the local one and one written is kept as it stands,
  // the scene's own floats without its walk.
  SceneObject& self = object();
  SceneObject* const other = companion();
  const platform::FrameLoop& loop = scene().loop();
  auto frameStep = [&] { return speed * loop.deltaTime() * 60.0f; };
  bool neutralUp = false;
  auto where = [&self, &neutralUp] {
    neutralUp = self.parentsNeutral();
    return neutralUp ? Vec3{} + self.localPosition() : self.position();
  };
  auto stepBy = [other, &self, &neutralUp](Vec3 p, float dy) __attribute__((always_inline)) {
    if (neutralUp) [[likely]] {
      if (other) {
        Vec3 q = Vec3{} + other->localPosition();
        other->setLocalPosition({q.x, q.y + dy, 0});
      }
      self.setLocalPosition({p.x, p.y + dy, 0});
      return;
    }
    if (other) {
      Vec3 q = other->position();
      other->setPosition({q.x, q.y + dy, 0});
    }
    self.setPosition({p.x, p.y + dy, 0});
  };
  Vec3 p;
  if (!dol) {
    Pozycja = Pozycja + Vec3{0, 0.5f, 0};
    speed = 0.05f;
  } else {
    while ((p = where()).y > target.y) {
      if (i == 4) machinescript->isSpinning = true;
      stepBy(p, -frameStep());
      speed *= 0.98f;
      co_await platform::WaitSeconds(0.01);
    }
    if (i == 4) machinescript->isSpinning = false;
    speed = 0.05f;
  }
  while ((p = where()).y < Pozycja.y) {
    stepBy(p, frameStep());
    if (i == 4) machinescript->isSpinning = true;
    if (speed > 0.005f) speed *= 0.9f;
    co_await platform::WaitSeconds(0.01);
  }
  if (i == 4) machinescript->isSpinning = false;
  // The last step went a little past the rest position and the strip is
  // put on it. The companion, which took the same steps far from the
  // origin, where each small step rounds, is put one band's length from it
  // on the side it lies, so a settled reel is end to end at any frame rate.
  if (other && dol) {
    const float span = float(elements.size()) * symbolHeight();
    const Vec3 q = other->position();
    other->setPosition({q.x, q.y > p.y ? Pozycja.y + span : Pozycja.y - span, 0});
  }
  self.setPosition(Pozycja);
}
