// Small builders for the game's scene: UI rectangles, labels, pictures,
// buttons and world sprites, so that the screens read as layouts.
#pragma once

#include <functional>
#include <string>

#include "platform/picture.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "platform/world_renderers.h"

namespace kit {

using platform::Color;
using platform::Picture;
using platform::SceneObject;
using platform::Vec2;

// Colour from 0xRRGGBB and an alpha.
Color rgb(unsigned hex, float a = 1.0f);

Picture box(const std::string& name, Color fill, float corner = 0.2f);
Picture frame(const std::string& name, Color fill, float corner = 0.15f, float thickness = 0.06f);
Picture glyph(const std::string& name, const std::string& emoji, Color fill = {1, 1, 1, 0});
Picture badge(const std::string& name, const std::string& text, Color fill, Color ink, float corner = 0.3f);

// A UI object with a rect: `pos` is the pivot's offset from `anchor` of the parent.
SceneObject& rect(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size);
platform::UIImage& image(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                         const Picture& picture, Color color = {1, 1, 1, 1});
platform::UIText& label(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                        const std::string& text, float fontSize, Color color = {1, 1, 1, 1}, bool bold = false,
                        platform::TextAlign align = platform::TextAlign::Center);
// Every button takes the pointer over at least kThumbSize (see
// UIButton::minHitSize), whatever its picture's size.
platform::UIButton& button(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                           const Picture& picture, std::function<void()> onClick);
// What a thumb needs on a phone, in canvas pixels: 44 CSS pixels when the
// 1920x1080 picture fills the 390 CSS pixels of a phone held sideways
// (1080 / 390 * 44 is 122), and a little more.
constexpr Vec2 kThumbSize{126, 126};

// Drawing layers of the UI: the play (screens, top bar, the social panel and
// its bubbles); over it the notifications that come by themselves ("NEW
// QUEST!"); and over all of that every panel and pop-up, so that a
// notification never covers an open window.
constexpr int kPlayLayer = 0;
constexpr int kNoticeLayer = 5;
constexpr int kPanelLayer = 10;
// Puts `o` and what lies below it on the drawing layer `order`; returns `o`.
SceneObject& onLayer(SceneObject& o, int order);
// The same on the panel layer.
SceneObject& onPanelLayer(SceneObject& o);

// The short caption under a round navigation button, in the gap below it.
platform::UIText& navCaption(platform::UIButton& button, const std::string& name, const std::string& text);

// A world sprite at a world position.
platform::SpriteRenderer& sprite(SceneObject& parent, const std::string& name, platform::Vec3 position, Vec2 size,
                                 const Picture& picture, int order, Color color = {1, 1, 1, 1});
platform::WorldText& worldText(SceneObject& parent, const std::string& name, platform::Vec3 position,
                               const std::string& text, float height, Color color, int order, bool bold = true);

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kBottom{0.5f, 0.0f};
constexpr Vec2 kTop{0.5f, 1.0f};
constexpr Vec2 kLeft{0.0f, 0.5f};
constexpr Vec2 kRight{1.0f, 0.5f};
constexpr Vec2 kTopLeft{0.0f, 1.0f};
constexpr Vec2 kTopRight{1.0f, 1.0f};

}  // namespace kit
