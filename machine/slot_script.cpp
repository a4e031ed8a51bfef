// The reel strip: building, scrolling with wrap, stopping, the companion's
// placement and the wind-up and settle motions.
#include "machine/slot_script.h"

#include <cstring>

#include "machine/machine_script.h"
#include "platform/scene.h"
#include "platform/world_renderers.h"
#include "ui/audio_manager.h"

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

// All three +0: the level adds nothing but turns -0 into +0.
bool neutralOffset(const Vec3& p) {
  uint32_t b[3];
  std::memcpy(b, &p, sizeof b);
  return (b[0] | b[1] | b[2]) == 0;
}

// A level exactly at rest, bit for bit (no -0 anywhere): what nearly every
// grouping level above a strip is, told in a few loads.
bool atRest(const SceneObject& o) {
  const Vec3 p = o.localPosition(), s = o.localScale();
  const platform::Quat r = o.localRotation();
  static_assert(sizeof p == 12 && sizeof r == 16);
  uint64_t pxy, rxy, rzw, sxy;
  uint32_t pz, sz;
  std::memcpy(&pxy, &p, 8);
  std::memcpy(&pz, reinterpret_cast<const char*>(&p) + 8, 4);
  std::memcpy(&rxy, &r, 8);
  std::memcpy(&rzw, reinterpret_cast<const char*>(&r) + 8, 8);
  std::memcpy(&sxy, &s, 8);
  std::memcpy(&sz, reinterpret_cast<const char*>(&s) + 8, 4);
  // w and the scale 1, the rest +0.
  return (pxy | pz | rxy | (rzw ^ 0x3f80000000000000ull) | (sxy ^ 0x3f8000003f800000ull) | (sz ^ 0x3f800000u)) == 0;
}

// Out of line: the scene's walk for a strip that is turned or scaled.
[[gnu::noinline]] float worldY(const SceneObject& o) { return o.position().y; }

}  // namespace

void StripChain::read(const SceneObject& strip) {
  // Objects never change parents: read again for the same strip's parent,
  // the levels found at rest last time are only asked again.
  if (neutral_ && restDepth_ > 0 && parent_ == strip.parent()) {
    int i = 0;
    while (i < restDepth_ && atRest(*levels_[i])) ++i;
    if (i == restDepth_) return;
  }
  parent_ = strip.parent();
  plain_ = true;
  neutral_ = false;
  restDepth_ = 0;
  count_ = 0;
  // The usual case first: every level at rest, one +0 on the way up.
  const SceneObject* o = parent_;
  int depth = 0;
  for (; o && atRest(*o); o = o->parent(), ++depth)
    if (depth < kRestLevels) levels_[depth] = o;
  if (!o) {
    if (parent_) {
      offsets_[count_++] = {0, 0, 0};
      neutral_ = true;
      restDepth_ = depth <= kRestLevels ? depth : 0;
    }
    return;
  }
  bool neutralRun = false;  // the last offset kept is a neutral level's +0
  for (o = parent_; o; o = o->parent()) {
    if (!plain(*o) || count_ == kLevels) {
      plain_ = false;
      return;
    }
    Vec3 p = o->localPosition();
    bool neutral = neutralOffset(p);
    if (neutral && neutralRun) continue;  // adding +0 twice is adding it once
    offsets_[count_++] = {p.x, p.y, p.z};
    neutralRun = neutral;
  }
}

Vec3 StripChain::throughScene(Vec3 local) const { return parent_ ? parent_->transformPoint(local) : local; }
Vec3 StripChain::backThroughScene(Vec3 world) const {
  return parent_ ? parent_->inverseTransformPoint(world) : world;
}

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
}

void SlotScript::MoveSlot() { MoveSlot(StripChain(object())); }

namespace {

// The chain above a strip when every level is neutral: taken once a tick,
// so the reels' step is a handful of additions.
struct NeutralChain {
  static Vec3 toWorld(Vec3 local) { return Vec3{} + local; }
  static Vec3 toLocal(Vec3 world) { return world; }
};

}  // namespace

void SlotScript::MoveSlot(const StripChain& up) {
  if (up.neutral())
    scroll(NeutralChain{});
  else
    scroll(up);
}

template <class Up>
void SlotScript::scroll(const Up& up) {
  // The steps of reading the world position, writing it back moved and
  // reading the last symbol's, as the additions the scene would make.
  if (elements.empty()) return;
  SceneObject& self = object();
  Vec3 p = up.toWorld(self.localPosition());
  Vec3 local = up.toLocal({p.x, p.y - machinescript->spin_speed, 0});
  self.setLocalPosition(local);
  const SceneObject& last = *elements.back();
  float lastY = StripChain::plain(self) ? up.toWorld(local + last.localPosition()).y : worldY(last);
  float top = lastY + (renderers.back() ? renderers.back()->size.y : 0.0f) / 2;
  if (top < machinescript->bottom_edge) {
    float n = float(elements.size());
    p = up.toWorld(local);
    self.setLocalPosition(up.toLocal({p.x, p.y + 2 * n * symbolHeight(), 0}));
  }
}

bool SlotScript::StopSlot(int32_t index_of_element, int32_t i) {
  if (audiomanager) audiomanager->Play("Blob");
  const int n = int(elements.size());
  float h = symbolHeight();
  Vec3 p = object().position();
  object().setPosition({p.x, kMiddleRow - float(index_of_element) * h, 0});
  Match(int32_t(object().siblingIndex()) + 1, index_of_element);
  SceneObject* other = companion();
  Vec3 kept = other ? other->position() : Vec3{};
  object().startSequence(Dopasowanie(object().position(), i, true));
  if (other) other->setPosition(kept);

  auto name = [&](int j) { return &renderers[j]->picture.name(); };
  machinescript->setCell(i, 0, name(index_of_element == 0 ? n - 1 : index_of_element - 1));
  machinescript->setCell(i, 1, name(index_of_element));
  machinescript->setCell(i, 2, name(index_of_element == n - 1 ? 0 : index_of_element + 1));
  return false;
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
  // between and leaves it where it was.
  SceneObject& self = object();
  SceneObject* const other = companion();
  const platform::FrameLoop& loop = scene().loop();
  auto frameStep = [&] { return speed * loop.deltaTime() * 60.0f; };
  auto stepBy = [other, &self](Vec3 p, float dy) {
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
    while ((p = self.position()).y > target.y) {
      if (i == 4) machinescript->isSpinning = true;
      stepBy(p, -frameStep());
      speed *= 0.98f;
      co_await platform::WaitSeconds(0.01);
    }
    if (i == 4) machinescript->isSpinning = false;
    speed = 0.05f;
  }
  while ((p = self.position()).y < Pozycja.y) {
    stepBy(p, frameStep());
    if (i == 4) machinescript->isSpinning = true;
    if (speed > 0.005f) speed *= 0.9f;
    co_await platform::WaitSeconds(0.01);
  }
  if (i == 4) machinescript->isSpinning = false;
  self.setPosition(Pozycja);
}
