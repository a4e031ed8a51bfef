/*
 * Turns single calls into configured scene objects and picture descriptions. The picture builders
 * fill a PictureLook and wrap it under a name without touching the scene. The UI builders go
 * through rect, which adds the child and its UIRect before an image, text or button joins the same
 * object; the world builders add a child and set its position instead. They return references into
 * the scene, so callers can go on adjusting fields.
 */
#include "app/game/scene_kit.h"

namespace kit {

using platform::PictureLook;

// Shifts each byte down, masks it and divides by 255: 0xffd23f gives red 1, green 210/255 (about
// 0.82) and blue 63/255 (about 0.25). Bits above the lowest 24 are dropped, so opacity comes from
// a alone, which is not clamped.
Color rgb(unsigned hex, float a) {
  return {float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f, float(hex & 0xff) / 255.0f, a};
}

Picture box(const std::string& name, Color fill, float corner) {
  PictureLook l;
  l.kind = PictureLook::Kind::Box;
  l.fill = fill;
  l.corner = corner;
  return Picture(name, l);
}

Picture frame(const std::string& name, Color fill, float corner, float thickness) {
  PictureLook l;
  l.kind = PictureLook::Kind::Frame;
  l.fill = fill;
  l.corner = corner;
  l.thickness = thickness;
  return Picture(name, l);
}

Picture glyph(const std::string& name, const std::string& emoji, Color fill) {
  PictureLook l;
  l.kind = PictureLook::Kind::Glyph;
  l.text = emoji;
  l.fill = fill;
  l.corner = 0.2f;
  return Picture(name, l);
}

Picture badge(const std::string& name, const std::string& text, Color fill, Color ink, float corner) {
  PictureLook l;
  l.kind = PictureLook::Kind::Badge;
  l.text = text;
  l.fill = fill;
  l.ink = ink;
  l.corner = corner;
  return Picture(name, l);
}

// Anchors are fractions of the parent with y growing upwards, so an offset from kTop is negative
// to move down into the parent. Children are added in call order, which matters to code that finds
// a child by its index.
SceneObject& rect(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
  SceneObject& o = parent.addChild(name);
  auto& r = o.addComponent<platform::UIRect>();
  r.anchor = anchor;
  r.anchoredPosition = pos;
  r.size = size;
  return o;
}

platform::UIImage& image(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                         const Picture& picture, Color color) {
  auto& img = rect(parent, name, anchor, pos, size).addComponent<platform::UIImage>();
  img.picture = picture;
  img.color = color;
  // Decoration must not take presses meant for a button beneath it; a caller that wants the
  // pointer turns this back on.
  img.raycastTarget = false;
  return img;
}

platform::UIText& label(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                        const std::string& text, float fontSize, Color color, bool bold, platform::TextAlign align) {
  auto& t = rect(parent, name, anchor, pos, size).addComponent<platform::UIText>();
  t.setText(text);
  t.fontSize = fontSize;
  t.color = color;
  t.bold = bold;
  t.align = align;
  return t;
}

// The image is added directly, since image() would switch off the raycast target that the button
// needs. onClick may be null at first and be set later, when the handler needs objects that are
// built after the button.
platform::UIButton& button(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                           const Picture& picture, std::function<void()> onClick) {
  SceneObject& o = rect(parent, name, anchor, pos, size);
  auto& img = o.addComponent<platform::UIImage>();
  img.picture = picture;
  auto& b = o.addComponent<platform::UIButton>();
  b.onClick = std::move(onClick);
  b.minHitSize = kThumbSize;
  return b;
}

// The caption is a child of the button, so it moves and hides with it.
platform::UIText& navCaption(platform::UIButton& button, const std::string& name, const std::string& text) {
  return label(button.object(), name, kBottom, {0, -22}, {200, 30}, text, 24, rgb(0xd6cfe6), true);
}

SceneObject& onLayer(SceneObject& o, int order) {
  platform::UILayer* layer = o.getComponent<platform::UILayer>();
  // An existing layer is reused, so a second call changes the order instead of adding another
  // component.
  if (!layer) layer = &o.addComponent<platform::UILayer>();
  layer->order = order;
  return o;
}

SceneObject& onPanelLayer(SceneObject& o) { return onLayer(o, kPanelLayer); }

// Position and size are in world units, not canvas pixels. A higher order draws over a lower one,
// which is why backdrops use -10.
platform::SpriteRenderer& sprite(SceneObject& parent, const std::string& name, platform::Vec3 position, Vec2 size,
                                 const Picture& picture, int order, Color color) {
  SceneObject& o = parent.addChild(name);
  o.setPosition(position);
  auto& s = o.addComponent<platform::SpriteRenderer>();
  s.picture = picture;
  s.size = size;
  s.order = order;
  s.color = color;
  return s;
}

platform::WorldText& worldText(SceneObject& parent, const std::string& name, platform::Vec3 position,
                               const std::string& text, float height, Color color, int order, bool bold) {
  SceneObject& o = parent.addChild(name);
  o.setPosition(position);
  auto& t = o.addComponent<platform::WorldText>();
  t.setText(text);
  t.height = height;
  t.color = color;
  t.order = order;
  t.bold = bold;
  return t;
}

}  // namespace kit
