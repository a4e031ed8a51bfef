#include "app/game/screens/social_panel.h"

#include <cmath>
#include <string>

#include "app/game/game_scene.h"
#include "app/game/scene_kit.h"
#include "machine/machine_script.h"
#include "ui/social_message_trigger.h"
#include "ui/social_script.h"

using namespace kit;
using platform::SceneObject;

namespace {

constexpr float kEntryPitch = 170;

// A bubble: its label must be its child 0.
SceneObject& bubble(SceneObject& entry, const std::string& name, platform::Vec2 pos, platform::Vec2 size,
                    platform::Color fill, platform::Color ink, const std::string& text, float fontSize,
                    float textShift = 0) {
  SceneObject& b = rect(entry, name, kCentre, pos, size);
  auto& img = b.addComponent<platform::UIImage>();
  img.picture = box(name, fill, 0.45f);
  img.raycastTarget = false;
  label(b, name + " Text", kCentre, {textShift, 0}, {size.x - 20 - 2 * std::abs(textShift), size.y - 10},
        text, fontSize, ink, true);
  b.setActive(false);
  return b;
}

}  // namespace

SocialScript& buildSocialPanel(SceneObject& screen, const GameData& data, GameScene& game,
                               MachineScript& machine) {
  const std::string n = machine.machine_name;
  SceneObject* canvas = screen.find("Canvas " + n);
  SceneObject& host = canvas ? *canvas : screen;
  // Right of the title, under the top bar; bubbles open below the avatars.
  SceneObject& panel = rect(host, "Social Panel " + n, kTopRight, {-400, -190}, {3 * kEntryPitch, 150});
  auto& social = panel.addComponent<SocialScript>();
  social.audioManager = game.audio;
  social.messages = data.social.messages;

  for (int32_t i = 0; i < 3; ++i) {
    const SocialData::Entry e = std::size_t(i) < data.social.entries.size()
                                    ? data.social.entries[std::size_t(i)]
                                    : SocialData::Entry{"Player", "🙂"};
    const std::string id = n + " " + std::to_string(i);
    SceneObject& entry =
        rect(panel, "Social Entry " + id, kCentre, {kEntryPitch * float(i - 1), 0}, {150, 150});
    // Children 0 to 3: the avatar (which opens the options), the name, the
    // ring and the online dot.
    button(entry, "Social Avatar " + id, kCentre, {0, 15}, {104, 104},
           glyph("avatar " + e.avatar, e.avatar, rgb(0x3d2f5c, 0.95f)),
           [&social, i] { social.MessageOptionsShow(i); });
    label(entry, "Social Name " + id, kBottom, {0, 10}, {150, 30}, e.name, 26, rgb(0xffffff), true);
    image(entry, "Social Ring " + id, kCentre, {0, 15}, {112, 112},
          frame("avatar ring", rgb(0xffd23f), 0.5f, 0.05f))
        .raycastTarget = false;
    image(entry, "Social Online " + id, kCentre, {40, 55}, {22, 22}, box("online dot", rgb(0x1fb954), 0.5f))
        .raycastTarget = false;
    // Child 4: the message bubble.
    bubble(entry, "Social Message " + id, {0, -120}, {230, 70}, rgb(0xffffff, 0.96f), rgb(0x2a1144), "Hi!",
           28);
    // Child 5: the message options.
    SceneObject& options = rect(entry, "Social Options " + id, kCentre, {0, -165}, {260, 160});
    auto& back = options.addComponent<platform::UIImage>();
    back.picture = box("social options", rgb(0x2a1144, 0.97f), 0.2f);
    label(options, "Social Options Text " + id, kTop, {0, -35}, {240, 40}, "Cheer " + e.name + " on?", 28,
          rgb(0xffffff), true);
    button(options, "Social Send " + id, kBottom, {0, 45}, {180, 70},
           badge("send", "SEND", rgb(0x1fb954), rgb(0xffffff), 0.45f),
           [&social] { social.OnMessageClick(); });
    options.setActive(false);
    // Child 6: the win bubble.
    SceneObject& win = bubble(entry, "Social Win " + id, {0, -125}, {210, 70}, rgb(0xffd23f, 0.97f),
                              rgb(0x3a1a00), "0", 36, 28);
    image(win, "Social Win Coin " + id, kLeft, {40, 0}, {50, 50}, glyph("coin", "🪙")).raycastTarget =
        false;
  }
  // Child 3 of the panel: the confirmation.
  SceneObject& sent = rect(panel, "Social Sent " + n, kCentre, {0, -150}, {320, 70});
  auto& sentBack = sent.addComponent<platform::UIImage>();
  sentBack.picture = box("social sent", rgb(0x1fb954, 0.97f), 0.45f);
  sentBack.raycastTarget = false;
  label(sent, "Social Sent Text " + n, kCentre, {0, 0}, {300, 60}, "MESSAGE SENT!", 32, rgb(0xffffff), true);
  sent.setActive(false);

  auto& trigger = panel.addComponent<SocialMessageTrigger>();
  trigger.machine = &machine;
  trigger.player = game.player;
  trigger.social = &social;
  return social;
}
