// The demo scene. Layout is in canvas reference pixels (1920x1080) for the UI
// and world units (10 tall) for the sprites behind it.
#include "app/game/demo_scene.h"

#include <cmath>
#include <string>

#include "app/game/app_options.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/world_renderers.h"

using namespace platform;

namespace {

// A round adds 100 points in 25 steps, so the label climbs 4 points at a time, and with 0.03 s
// after each step the count-up lasts about 0.75 s.
constexpr int kRoundPoints = 100;
constexpr int kCountSteps = 25;
constexpr int kBarFullAt = 500;  // points that fill the bar once

// Builds a PictureLook from the fields most pictures here need. A field without a parameter, such
// as the rim's thickness, has to be set on a copy of the look.
Picture look(const std::string& name, PictureLook::Kind kind, Color fill, std::string text = "",
             float corner = 0, Color ink = {1, 1, 1, 1}) {
  PictureLook l;
  l.kind = kind;
  l.fill = fill;
  l.text = std::move(text);
  l.corner = corner;
  l.ink = ink;
  return Picture(name, l);
}

// The UIRect is added here, before the caller adds a label, image or button to the returned
// object. Child positions are offsets from the anchor, with y growing upwards: the title sits at
// 290 and the button at -265.
SceneObject& uiObject(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
  SceneObject& o = parent.addChild(name);
  UIRect& r = o.addComponent<UIRect>();
  r.anchor = anchor;
  r.anchoredPosition = pos;
  r.size = size;
  return o;
}

// Labels are anchored to the middle of their parent. The caller gets the text component itself, so
// the score label can be kept and rewritten during a round.
UIText& uiLabel(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& text,
                float fontSize, bool bold = false) {
  UIText& t = uiObject(parent, name, {0.5f, 0.5f}, pos, size).addComponent<UIText>();
  t.text = text;
  t.fontSize = fontSize;
  t.bold = bold;
  return t;
}

// Returns the renderer rather than its object, so callers can set a mask or reach the object
// through object(). A higher order draws in front: the backdrop uses -10 and the window frame 1,
// with the fruit between them at 0.
SpriteRenderer& sprite(SceneObject& parent, const std::string& name, Vec3 at, Vec2 size, const Picture& p,
                       int order = 0) {
  SceneObject& o = parent.addChild(name);
  o.setLocalPosition(at);
  SpriteRenderer& s = o.addComponent<SpriteRenderer>();
  s.picture = p;
  s.size = size;
  s.order = order;
  return s;
}

void buildWorld(Scene& scene, DemoScript& demo) {
  SceneObject& world = scene.createObject("World");
  sprite(world, "Backdrop", {0, 0}, {17.78f, 10},
         look("backdrop", PictureLook::Kind::Box, {0.16f, 0.07f, 0.25f, 1}), -10);
  // The script keeps the scene object, not the renderer, because frameTick turns the object.
  demo.star = &sprite(world, "Star", {-6.3f, 2.4f}, {2.2f, 2.2f},
                      look("star", PictureLook::Kind::Glyph, {0, 0, 0, 0}, "\u2B50"))
                   .object();
  sprite(world, "Disc", {6.3f, 2.4f}, {1.8f, 1.8f},
         look("disc", PictureLook::Kind::Disc, {0.95f, 0.35f, 0.6f, 1}));
  sprite(world, "Ring", {6.3f, 2.4f}, {2.5f, 2.5f},
         look("ring", PictureLook::Kind::Ring, {1, 0.85f, 0.3f, 1}));

  // A window onto a scrolling strip of fruit: only the part inside the mask shows.
  SceneObject& window = world.addChild("Window");
  window.setLocalPosition({6.3f, -2.2f});
  SpriteMask& mask = window.addComponent<SpriteMask>();
  // As tall as the spacing of the fruit, so at rest exactly one fruit fills the window.
  mask.size = {1.6f, 1.6f};
  sprite(window, "Window Frame", {0, 0}, {1.8f, 1.8f},
         look("window frame", PictureLook::Kind::Frame, {1, 0.85f, 0.3f, 1}, "", 0.15f), 1);
  demo.strip = &window.addChild("Strip");
  const char* fruit[] = {"\U0001F347", "\U0001F514", "\U0001F352", "\U0001F34B"};
  // A fifth fruit repeats the first, so the window is never empty as the strip wraps.
  for (int i = 0; i < 5; ++i) {
    // Positions are relative to the strip, so moving the strip alone carries all five fruit. They
    // sit at 0, 1.6, 3.2, 4.8 and 6.4; the last is the one that stands in for the first at the
    // wrap.
    SpriteRenderer& s = sprite(*demo.strip, "Fruit " + std::to_string(i), {0, 1.6f * float(i)}, {1.4f, 1.4f},
                               look(fruit[i % 4], PictureLook::Kind::Glyph, {0, 0, 0, 0}, fruit[i % 4]));
    // The fruit hold the address of the window's mask component, so the mask has to live as long
    // as they do.
    s.mask = &mask;
  }

  SceneObject& caption = world.addChild("Caption");
  caption.setLocalPosition({-6.3f, -2.2f});
  WorldText& t = caption.addComponent<WorldText>();
  t.text = "world text\nin two lines";
  t.height = 0.45f;
}

void buildCanvas(Scene& scene, DemoScript& demo) {
  SceneObject& canvasObject = scene.createObject("Canvas");
  canvasObject.addComponent<Canvas>();
  Vec2 mid{0.5f, 0.5f};

  SceneObject& panel = uiObject(canvasObject, "Panel", mid, {0, 0}, {900, 760});
  UIImage& panelImage = panel.addComponent<UIImage>();
  panelImage.picture = look("panel", PictureLook::Kind::Box, {0.08f, 0.1f, 0.2f, 0.92f}, "", 0.06f);
  // Decorative images give up pointer hits, so they cannot take a click meant for the button. The
  // button's own image keeps the default.
  panelImage.raycastTarget = false;
  UIImage& rim = uiObject(canvasObject, "Panel Rim", mid, {0, 0}, {920, 780}).addComponent<UIImage>();
  // Goes through a copy of the look because the helper has no thickness parameter; the changed
  // copy then becomes a new picture.
  PictureLook rimLook = *look("panel rim", PictureLook::Kind::Frame, {1, 0.78f, 0.25f, 1}, "", 0.06f).look();
  rimLook.thickness = 0.015f;
  rim.picture = Picture("panel rim", rimLook);
  rim.raycastTarget = false;

  uiLabel(panel, "Title", {0, 290}, {800, 110}, "Reelside", 96, true);
  SceneObject& lemon = uiObject(panel, "Lemon", mid, {0, 110}, {230, 230});
  UIImage& lemonImage = lemon.addComponent<UIImage>();
  lemonImage.picture = look("lemon", PictureLook::Kind::Glyph, {0, 0, 0, 0}, "\U0001F34B");
  lemonImage.raycastTarget = false;
  demo.picture = &lemon;
  demo.score = &uiLabel(panel, "Score", {0, -70}, {800, 80}, "Score 0", 64);

  SceneObject& bar = uiObject(panel, "Bar", mid, {0, -150}, {600, 28});
  demo.bar = &bar.addComponent<UIScrollBar>();

  SceneObject& button = uiObject(panel, "Play Button", mid, {0, -265}, {380, 120});
  button.addComponent<UIImage>().picture =
      look("play", PictureLook::Kind::Badge, {0.2f, 0.7f, 0.35f, 1}, "Play", 0.3f);
  demo.playButton = &button.addComponent<UIButton>();
  // Captures the script by reference, so the script must outlive the button's handler.
  demo.playButton->onClick = [&demo] { demo.Play(); };
  demo.beep = &button.addComponent<AudioSource>();
  demo.beep->clip = makeBeep();
  demo.beep->volume = 0.5f;

  UIText& hint = uiObject(canvasObject, "Hint", {0, 0}, {30, 30}, {600, 50}).addComponent<UIText>();
  hint.object().getComponent<UIRect>()->pivot = {0, 0};
  hint.text = "Esc quits";
  hint.fontSize = 34;
  hint.align = TextAlign::Left;
  hint.color = {1, 1, 1, 0.6f};
}

}  // namespace

// The defaults give 0.15 * 48000 = 7200 samples.
AudioClipPtr makeBeep(double hertz, double seconds, int sampleRate) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "beep";
  clip->sampleRate = sampleRate;
  std::size_t n = std::size_t(seconds * sampleRate);
  clip->samples.resize(n);
  const double kTwoPi = 6.283185307179586;
  for (std::size_t i = 0; i < n; ++i) {
    double t = double(i) / sampleRate;
    // 5 ms in, an exponential fall, and 10 ms out: no clicks at either end.
    double env = std::min(1.0, t / 0.005) * std::exp(-t * 12) * std::min(1.0, (seconds - t) / 0.01);
    // The 0.8 keeps the peak below full scale. The envelope is 0 at the first sample, about 0.94
    // after 5 ms, and has decayed to roughly 0.19 when the closing 10 ms ramp begins.
    clip->samples[i] = float(0.8 * env * std::sin(kTwoPi * hertz * t));
  }
  return clip;
}

// The script is created first because both builders store pointers to their objects in it. The
// options are not used.
void buildScene(Scene& scene, const AppOptions&) {
  SceneObject& director = scene.createObject("Demo");
  DemoScript& demo = director.addComponent<DemoScript>();
  buildWorld(scene, demo);
  buildCanvas(scene, demo);
}

void DemoScript::onFirstEnable() {
  // A welcome round, so the first frames already show the count-up.
  Play();
}

// Presses during a round are dropped: two rounds at once would write different totals to the same
// label and bar.
void DemoScript::Play() {
  if (playing_) return;
  startSequence(Round());
}

void DemoScript::frameTick() {
  // Both movements are scaled by the frame time, so their speed does not depend on the frame rate.
  float dt = scene().loop().deltaTime();
  if (star) star->rotate({0, 0, 60 * dt});
  if (strip) {
    // The strip holds four fruit 1.6 apart: wrap after one whole turn.
    Vec3 p = strip->localPosition();
    p.y -= 1.2f * dt;
    // Adds a whole turn instead of resetting to 0, which keeps the overshoot: -6.41 becomes -0.01
    // and the scroll does not jerk.
    if (p.y < -6.4f) p.y += 6.4f;
    strip->setLocalPosition(p);
  }
  if (scene().input().escapePressed()) scene().app().quit();
}

// The total is raised at the start, so points() already gives the final value while the label is
// still counting towards it.
Sequence DemoScript::Round() {
  playing_ = true;
  if (playButton) playButton->interactable = false;
  if (beep) beep->play();
  int from = points_;
  points_ += kRoundPoints;
  for (int step = 1; step <= kCountSteps; ++step) {
    // Multiplies before dividing: step 1 gives 100 * 1 / 25 = 4, whereas step / 25 in whole
    // numbers would stay 0 until the last step.
    int shown = from + kRoundPoints * step / kCountSteps;
    if (score) score->text = "Score " + std::to_string(shown);
    // The bar shows progress within the current 500 points. A plain remainder would empty it at
    // exactly 500, so a non-zero multiple counts as full: 480 gives 0.96, 500 gives 1, and 504
    // gives 0.008.
    if (bar)
      bar->setSize(float(shown % kBarFullAt) / kBarFullAt + (shown % kBarFullAt == 0 && shown ? 1.0f : 0.0f));
    co_await WaitSeconds(0.03);
  }
  // Waits for the pop to finish before the button is enabled again, so a new round cannot start a
  // second pop on the same picture.
  co_await startSequence(Pop());
  if (playButton) playButton->interactable = true;
  playing_ = false;
}

// Scales by half a sine wave over 0.3 s: 1 at the start, 1.35 at the middle, and back towards 1.
// It is timed by the clock, not by counting frames.
Sequence DemoScript::Pop() {
  if (!picture) co_return;
  double start = scene().loop().time();
  const double kSeconds = 0.3;
  for (;;) {
    double t = (scene().loop().time() - start) / kSeconds;
    if (t >= 1) break;
    float s = 1.0f + 0.35f * float(std::sin(t * 3.14159265358979));
    picture->setLocalScale({s, s, 1});
    co_await NextFrame{};
  }
  // The loop ends at the first frame past 0.3 s, and the last scale it set may still be above 1,
  // so the exact size is restored here.
  picture->setLocalScale({1, 1, 1});
}
