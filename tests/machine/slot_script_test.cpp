// Reel strips: building, the stop with the companion placed above or below,
// the column written to the result grid, the wrap while scrolling, and the
// settle that brings the lead strip back exactly to its stop.
#include "machine/slot_script.h"
#include "machine/slot_step.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/game/autoplay.h"
#include "machine/maths/fast_simulator.h"
#include "platform/world_renderers.h"
#include "support/game_fixture.h"
#include "support/reels.h"

using testing_support::GameFixture;

namespace {

GameData withStrip(std::vector<std::string> strip) {
  GameData d = testing_support::shippedGameData();
  for (auto& m : d.machines)
    if (m.machine_name == "classic") m.strip = std::move(strip);
  return d;
}

// Leaves every reel as built, symbol 0 in the middle row, instead of on its
// resting stop: before the first frame, which builds the strips.
void asBuilt(GameFixture& f) {
  for (int c = 1; c <= 2 * MachineScript::kReels; c += 2)
    f.machine().strip(c).getComponent<SlotScript>()->rest_stop = -1;
}

// Nine symbols: index 4 is not below 9 / 2 = 4, so its companion goes above;
// at 0 the companion shows the bottom row, at 8 the top one.
const std::vector<std::string> kNine = {"lemon", "cherry", "grapes", "orange",    "seven",
                                        "bell",  "plum",   "lucky",  "watermelon"};
struct Column {
  int index;
  bool companionAbove;
  const char* below;
  const char* middle;
  const char* above;
};
const Column kNineColumns[] = {
    {0, false, "watermelon", "lemon", "cherry"},
    {3, false, "grapes", "orange", "seven"},
    {4, true, "orange", "seven", "bell"},
    {8, true, "lucky", "watermelon", "lemon"},
};

}  // namespace

TEST(SlotScript, BuildsTwoStripsEndToEnd) {
  GameFixture f;
  asBuilt(f);
  f.frames(1);
  MachineScript& m = f.machine();
  const int n = int(m.sprite_element.size());
  auto* lead = m.strip(1).getComponent<SlotScript>();
  auto* bottom = m.strip(2).getComponent<SlotScript>();
  ASSERT_EQ(int(lead->symbolObjects().size()), n);
  float h = lead->symbolHeight();
  EXPECT_FLOAT_EQ(h, 1.6f);
  // The bottom strip ended N x h below where it started, its top symbol one
  // symbol below the partner's symbol 0 (N float steps down, each rounded).
  const double tolerance = 1e-5 * n;
  EXPECT_NEAR(m.strip(2).position().y, m.strip(1).position().y - float(n) * h, tolerance);
  EXPECT_NEAR(bottom->symbolObjects().back()->position().y, lead->symbolObjects()[0]->position().y - h, tolerance);
  for (int j = 0; j < n; ++j)
    EXPECT_EQ(lead->symbolObjects()[j]->getComponent<platform::SpriteRenderer>()->picture.name(),
              m.sprite_element[j].name());
}

// A machine on `data`, one frame in, and the lead strip of its reel 1.
struct ReelOne {
  explicit ReelOne(const GameData& data)
      : f(data), m(firstFrame(f).machine()), lead(m.strip(3).getComponent<SlotScript>()) {}
  static GameFixture& firstFrame(GameFixture& g) {
    g.frames(1);
    return g;
  }
  GameFixture f;
  MachineScript& m;
  SlotScript* lead;
};

TEST(SlotScript, StopPlacesSymbolCompanionAndColumn) {
  GameData data = withStrip(kNine);
  for (const Column& c : kNineColumns) {
    SCOPED_TRACE(c.index);
    ReelOne r(data);
    auto& [f, m, lead] = r;
    float h = lead->symbolHeight();
    lead->StopSlot(c.index, 1);
    // The settle's first step already ran: the lead is one step below its stop.
    EXPECT_LT(m.strip(3).position().y, -0.8f - float(c.index) * h);
    EXPECT_GT(m.strip(3).position().y, -0.8f - float(c.index) * h - 0.1f);
    // The companion took the same first step: one band's length from the
    // lead, and the scroll step the machine gives it right after the stop up.
    float companion = m.strip(4).position().y;
    float stopY = -0.8f - float(c.index) * h;
    float expected = m.strip(3).position().y + m.spin_speed + (c.companionAbove ? 9 * h : -9 * h);
    EXPECT_NEAR(companion, expected, 1e-4);
    EXPECT_EQ(m.cell(1, 0), c.below);
    EXPECT_EQ(m.cell(1, 1), c.middle);
    EXPECT_EQ(m.cell(1, 2), c.above);
    // Settled, the lead is exactly at its stop.
    f.frames(90);
    EXPECT_FLOAT_EQ(m.strip(3).position().y, stopY);
  }
}

TEST(SlotScript, RestPlacesTheReelQuietlyWithItsCompanionEndToEnd) {
  GameData data = withStrip(kNine);
  for (const Column& c : kNineColumns) {
    SCOPED_TRACE(c.index);
    ReelOne r(data);
    auto& [f, m, lead] = r;
    const int blobs = f.countPlayed("Blob");
    lead->RestAt(c.index, 1);
    const float h = lead->symbolHeight();
    const float stopY = -0.8f - float(c.index) * h;
    EXPECT_FLOAT_EQ(m.strip(3).position().y, stopY);
    // End to end with no scroll step left over, above where it shows the
    // top row or stepped past the bottom edge, else below.
    const float companion = m.strip(4).position().y;
    EXPECT_NEAR(std::abs(companion - stopY), 9 * h, 1e-4);
    if (c.index == 0) {
      EXPECT_LT(companion, stopY);
    }
    if (c.index == 8) {
      EXPECT_GT(companion, stopY);
    }
    EXPECT_EQ(m.cell(1, 0), c.below);
    EXPECT_EQ(m.cell(1, 1), c.middle);
    EXPECT_EQ(m.cell(1, 2), c.above);
    testing_support::ShownNames shown;
    testing_support::readShownReel(m, 1, shown);
    EXPECT_EQ(shown[1][0], c.below);
    EXPECT_EQ(shown[1][1], c.middle);
    EXPECT_EQ(shown[1][2], c.above);
    // Nothing plays and nothing moves afterwards.
    EXPECT_EQ(f.countPlayed("Blob"), blobs);
    f.frames(90);
    EXPECT_FLOAT_EQ(m.strip(3).position().y, stopY);
    EXPECT_FLOAT_EQ(m.strip(4).position().y, companion);
  }
}

TEST(SlotScript, ScrollingWrapsAboveThePartner) {
  GameFixture f;
  f.frames(1);
  MachineScript& m = f.machine();
  auto* lead = m.strip(1).getComponent<SlotScript>();
  auto* comp = m.strip(2).getComponent<SlotScript>();
  const float n = float(m.sprite_element.size());
  const float h = lead->symbolHeight();
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 2000; ++i) {
    lead->MoveSlot();
    comp->MoveSlot();
    float a = m.strip(1).position().y, b = m.strip(2).position().y;
    // The two strips stay end to end: N x h apart one way or the other.
    EXPECT_NEAR(std::abs(a - b), n * h, 1e-2) << i;
    lowest = std::min(lowest, std::min(a, b));
    highest = std::max(highest, std::max(a, b));
    // The window of three rows is always covered by one strip or the other.
    float top = std::max(a, b) + (n - 0.5f) * h, bottom = std::min(a, b) - 0.5f * h;
    EXPECT_GE(top, 1.6f);
    EXPECT_LE(bottom, -3.2f);
  }
  // Each strip's top passed below the bottom edge and came back up.
  EXPECT_LT(lowest + (n - 0.5f) * h, m.bottom_edge + m.spin_speed + 1e-3f);
}

namespace {

uint32_t floatBits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The reels' step as the scene does it: the strip's world position read and
// written back, the last symbol's read, through the scene's own transforms.
void moveThroughScene(const MachineScript& m, platform::SceneObject& strip, const SlotScript& s) {
  platform::Vec3 p = strip.position();
  strip.setPosition({p.x, p.y - m.spin_speed, 0});
  const platform::SceneObject& last = *s.symbolObjects().back();
  float top = last.position().y + last.getComponent<platform::SpriteRenderer>()->size.y / 2;
  if (top < m.bottom_edge) {
    p = strip.position();
    strip.setPosition({p.x, p.y + 2 * float(s.symbolObjects().size()) * s.symbolHeight(), 0});
  }
}

}  // namespace

TEST(SlotScript, StepMatchesTheScenesTransformsUnderAnyParents) {
  // The step takes a short way while every level above the strip is at
  // rest, and a whole reel's step one look for both strips; whatever the
  // machine hangs under, and whenever that changes, they must leave the
  // strips where the scene's own world transforms would, to the bit, wraps
  // included.
  using platform::Quat;
  using platform::Vec3;
  struct Case {
    const char* name;
    Vec3 screenAt{}, machineAt{};
    Quat screenTurn{};
    Vec3 machineScale{1, 1, 1}, stripScale{1, 1, 1}, companionScale{1, 1, 1};
    Vec3 stripAt{1, 0, 0};  // x 1: the strip where the machine built it
    // Where the screen is moved to for steps 1000 to 1999 (x 1: stays).
    Vec3 screenMeanwhile{1, 0, 0};
  };
  const Case cases[] = {
      {.name = "at rest"},
      {.name = "screen moved", .screenAt = {0.37f, -1.25f, 0.5f}},
      {.name = "machine at -0", .machineAt = {-0.0f, 0, -0.0f}},
      {.name = "two levels moved", .screenAt = {0.1f, 0.3f, 0}, .machineAt = {-2.75f, 0.013f, 0}},
      {.name = "screen turned", .screenTurn = Quat::euler({0, 0, 30})},
      {.name = "screen turned by -0", .screenAt = {0.2f, 0, 0}, .screenTurn = Quat{-0.0f, 0, -0.0f, 1}},
      {.name = "machine scaled", .machineAt = {0.5f, 0, 0}, .machineScale = {1, 2, 1}},
      {.name = "strip scaled", .stripScale = {1, 1.5f, 1}},
      {.name = "strip at -0", .stripAt = {-0.0f, -0.0f, -0.0f}},
      {.name = "companion scaled", .companionScale = {1, 0.5f, 1}},
      {.name = "screen moved for a while", .screenMeanwhile = {0.25f, -0.5f, 0}},
      {.name = "screen at -0 for a while", .screenMeanwhile = {-0.0f, 0, 0}},
      {.name = "screen back at rest for a while", .screenAt = {0, 0.75f, 0}, .screenMeanwhile = {}},
  };
  for (const Case& c : cases) {
    GameFixture f;
    f.frames(1);
    MachineScript& m = f.machine();
    platform::SceneObject& machine = m.object();
    platform::SceneObject& screen = *machine.parent();
    screen.setLocalPosition(c.screenAt);
    screen.setLocalRotation(c.screenTurn);
    machine.setLocalPosition(c.machineAt);
    machine.setLocalScale(c.machineScale);
    platform::SceneObject& strip = m.strip(1);
    strip.setLocalScale(c.stripScale);
    if (c.stripAt.x != 1) strip.setLocalPosition(c.stripAt);
    auto* lead = strip.getComponent<SlotScript>();
    platform::SceneObject& other = m.strip(2);
    other.setLocalScale(c.companionScale);
    auto* comp = other.getComponent<SlotScript>();
    int wraps = 0;
    for (int i = 0; i < 3000; ++i) {
      if (c.screenMeanwhile.x != 1 && (i == 1000 || i == 2000))
        screen.setLocalPosition(i == 1000 ? c.screenMeanwhile : c.screenAt);
      const Vec3 before = strip.localPosition();
      moveThroughScene(m, strip, *lead);
      const Vec3 want = strip.localPosition();
      strip.setLocalPosition(before);
      lead->MoveSlot();
      const Vec3 got = strip.localPosition();
      ASSERT_EQ(floatBits(got.x), floatBits(want.x)) << c.name << " step " << i;
      ASSERT_EQ(floatBits(got.y), floatBits(want.y)) << c.name << " step " << i;
      ASSERT_EQ(floatBits(got.z), floatBits(want.z)) << c.name << " step " << i;
      if (got.y > before.y) ++wraps;
      // The whole reel's step: the lead again from where it was, then its
      // companion, each as the scene would move it.
      const Vec3 otherBefore = other.localPosition();
      strip.setLocalPosition(before);
      moveThroughScene(m, strip, *lead);
      moveThroughScene(m, other, *comp);
      const Vec3 wantPair[] = {strip.localPosition(), other.localPosition()};
      strip.setLocalPosition(before);
      other.setLocalPosition(otherBefore);
      lead->MoveReel(*comp);
      const Vec3 gotPair[] = {strip.localPosition(), other.localPosition()};
      for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(floatBits(gotPair[k].x), floatBits(wantPair[k].x)) << c.name << " reel step " << i << " strip " << k;
        ASSERT_EQ(floatBits(gotPair[k].y), floatBits(wantPair[k].y)) << c.name << " reel step " << i << " strip " << k;
        ASSERT_EQ(floatBits(gotPair[k].z), floatBits(wantPair[k].z)) << c.name << " reel step " << i << " strip " << k;
      }
    }
    EXPECT_GE(wraps, 1) << c.name;
  }
}

TEST(SlotScript, SingleSymbolStripFillsTheColumn) {
  GameFixture f(withStrip({"seven"}));
  f.frames(1);
  MachineScript& m = f.machine();
  m.strip(1).getComponent<SlotScript>()->StopSlot(0, 0);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(m.cell(0, row), "seven");
}

namespace {

// Every symbol's world position after every frame of a few autoplayed spins
// (the wind-up, the scroll with its wraps, the stops and the settles), as
// one FNV-1a hash of the floats' bits: a change in the reels' arithmetic,
// down to the last bit or the sign of a zero, moves it. `resting`: the reels
// start on their resting stops, as the game builds them; otherwise as built,
// symbol 0 in the middle row.
uint64_t reelMotionHash(const std::string& machine, int spins, bool resting) {
  GameFixture f(machine, 11);
  if (!resting) asBuilt(f);
  f.frame();
  f.player().cash = 100000000;
  Autoplay play(f.game, f.machine(), nullptr);
  play.setTarget(spins);
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int k = 0; k < 4; ++k) h = (h ^ ((bits >> (8 * k)) & 0xff)) * 1099511628211ull;
  };
  for (int frames = 0; !play.beforeFrame() && frames < 20000; ++frames) {
    f.frame();
    for (int c = 1; c <= 2 * MachineScript::kReels; ++c)
      for (const platform::SceneObject* o : f.machine().strip(c).getComponent<SlotScript>()->symbolObjects()) {
        platform::Vec3 p = o->position();
        mix(p.x);
        mix(p.y);
        mix(p.z);
      }
  }
  EXPECT_EQ(play.evaluated(), spins) << machine;
  return h;
}

}  // namespace

TEST(SlotScript, ReelMotionIsBitForBitTheSame) {
  // Recorded from the reels' step as it was written first (each strip's
  // world position read and written through the scene on every step), from
  // reels as built; and from reels on their resting stops. The companions'
  // positions were recorded again when the companion came to take the
  // settle's first step and its end with the lead; the leads' are as first.
  struct Case {
    const char* machine;
    uint64_t asBuilt, resting;
  };
  for (const Case& c : {Case{"classic", 7969550494209872837ull, 4048524197380909056ull},
                        Case{"miami", 15114866658348906445ull, 7920205305429673495ull},
                        Case{"soccer", 1337619715251387961ull, 3818594371015813488ull}}) {
    EXPECT_EQ(reelMotionHash(c.machine, 3, false), c.asBuilt) << c.machine;
    EXPECT_EQ(reelMotionHash(c.machine, 3, true), c.resting) << c.machine;
  }
}

namespace {

// Reseeds the machine's reel stream so that the next spin draws `index` for
// reel `reel` (the five stops of a spin are its next five draws); false if
// no seed tried does.
bool drawNext(GameFixture& f, int reel, int index) {
  MachineScript& m = f.machine();
  const int n = int(m.sprite_element.size());
  platform::Random& stream = f.scene->random(slotmaths::reelStreamName(m.machine_name));
  for (uint64_t seed = 1; seed < 100000; ++seed) {
    stream.reseed(seed);
    platform::Random ahead = stream;
    int drawn = -1;
    for (int r = 0; r <= reel; ++r) drawn = ahead.range(0, n);
    if (drawn == index) return true;
  }
  return false;
}

}  // namespace

TEST(SlotScript, SettledCompanionLiesEndToEndWithTheLead) {
  // Whatever the stop, the frame rate or the stop timers, once the settle
  // is over the companion's end symbol sits exactly one symbol height
  // beyond the lead's end symbol, as the lead's own symbols sit, so the
  // wrapped neighbour of a stop at either end of the strip lines up.
  enum From { kFirst, kHalf, kLast };  // symbol 0, N / 2, N - 1
  struct Case {
    From from;
    int offset;
    int fps;
    bool quick;
    int reel;
  };
  const Case cases[] = {
      {kFirst, 0, 60, false, 4}, {kFirst, 0, 30, false, 1}, {kFirst, 0, 60, true, 3},
      {kFirst, 0, 144, true, 0}, {kFirst, 1, 60, false, 0}, {kFirst, 1, 30, true, 4},
      {kHalf, -1, 60, false, 2}, {kHalf, -1, 30, true, 4},  {kHalf, 0, 60, true, 1},
      {kHalf, 0, 30, false, 4},  {kLast, -1, 60, false, 2}, {kLast, -1, 30, true, 1},
      {kLast, 0, 60, false, 0},  {kLast, 0, 30, false, 4},  {kLast, 0, 60, true, 4},
      {kLast, 0, 144, false, 3},
  };
  for (const Case& c : cases) {
    GameFixture f;
    f.frame();
    MachineScript& m = f.machine();
    const int n = int(m.sprite_element.size());
    const int index = c.offset + (c.from == kFirst ? 0 : c.from == kHalf ? n / 2 : n - 1);
    SCOPED_TRACE(testing::Message() << "stop " << index << " on reel " << c.reel << " at " << c.fps << " fps"
                                    << (c.quick ? ", quick spin" : ""));
    f.player().cash = 100000000;
    if (c.quick) {
      m.firstStopSeconds = 0.5f;
      m.stopStepSeconds = 0.3f;
    }
    ASSERT_TRUE(drawNext(f, c.reel, index));
    m.spin_button->press();
    auto frame = [&] { f.scene->loop().runFrame(1.0 / c.fps); };
    for (int k = 0; k < 60 && !m.spinInFlight(); ++k) frame();
    ASSERT_TRUE(m.spinInFlight());
    for (int k = 0; k < 5000 && m.spinInFlight(); ++k) frame();
    ASSERT_FALSE(m.spinInFlight());
    ASSERT_EQ(m.drawnSpin().stops[std::size_t(c.reel)], index);
    for (int k = 0; k < 6 * c.fps; ++k) frame();  // every settle is over, slow ones too

    const SlotScript& lead = *m.slot(2 * c.reel + 1);
    const SlotScript& comp = *m.slot(2 * c.reel + 2);
    const float h = lead.symbolHeight();
    EXPECT_NEAR(lead.symbolObjects()[std::size_t(index)]->position().y, SlotScript::kMiddleRow, 1e-4);
    // Below the lead's symbol 0, or above its symbol N - 1 (where it shows
    // the top row, or once it has wrapped).
    const bool below = comp.object().position().y < lead.object().position().y;
    const float leadEnd = lead.symbolObjects()[below ? 0 : std::size_t(n) - 1]->position().y;
    const float compEnd = comp.symbolObjects()[below ? std::size_t(n) - 1 : 0]->position().y;
    const float want = leadEnd + (below ? -h : h);
    EXPECT_NEAR(compEnd, want, 1e-4) << "off by " << compEnd - want;
    // The window shows the column the result grid holds.
    testing_support::ShownNames shown;
    testing_support::readShownReel(m, c.reel, shown);
    for (int row = 0; row < MachineScript::kRows; ++row)
      EXPECT_EQ(shown[std::size_t(c.reel)][std::size_t(row)], m.cell(c.reel, row)) << "row " << row;
  }
}
