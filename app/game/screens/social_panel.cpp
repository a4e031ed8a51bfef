#include "app/game/screens/social_panel.h"

#include <cmath>
#include <string>

#include "app/game/game_scene.h"
#include "app/game/scene_kit.h"
#include "ui/words.h"
#include "machine/machine_script.h"
#include "ui/social_message_trigger.h"
#include "ui/social_script.h"

using namespace kit;
using platform::SceneObject;

namespace {

// The entries stand side by side under the top bar, right of the title.
// Below each, in the strip between its name and the reel frame, its two
// bubbles take a row each, the message bubble over the win bubble, so that
// both can show at once; no bubble is wider than an entry's pitch, so
// neighbours never touch either.
constexpr float kEntryPitch = 170;
constexpr platform::Vec2 kEntrySize{150, 120};
constexpr float kBubbleWidth = 160;
constexpr platform::Vec2 kMessageAt{0, -88}, kMessageSize{kBubbleWidth, 46};
constexpr platform::Vec2 kWinAt{0, -142}, kWinSize{kBubbleWidth, 50};
// What the player opens over the bubbles (an entry's message options and the
// sent confirmation) stands on a layer above them, still below every panel.
constexpr int kSocialPopUpLayer = kPlayLayer + 1;

// A bubble: its label must be its child 0. Its text shrinks rather than
// spill past its ends.
SceneObject& bubble(SceneObject& entry, const std::string& name, platform::Vec2 pos, platform::Vec2 size,
                    platform::Color fill, platform::Color ink, const std::string& text, float fontSize,
                    float textShift = 0) {
  SceneObject& b = rect(entry, name, kCentre, pos, size);
  auto& img = b.addComponent<platform::UIImage>();
  img.picture = box(name, fill, 0.45f);
  img.raycastTarget = false;
  label(b, name + " Text", kCentre, {textShift, 0}, {size.x - 20 - 2 * std::abs(textShift), size.y - 10},
        text, fontSize, ink, true)
      .shrinkToFit = true;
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
  SceneObject& panel = rect(host, "Social Panel " + n, kTopRight, {-400, -164}, {3 * kEntryPitch, kEntrySize.y});
  auto& social = panel.addComponent<SocialScript>();
  social.audioManager = game.audio;
  social.messages = data.social.messages;

  for (int32_t i = 0; i < 3; ++i) {
    const SocialData::Entry e = std::size_t(i) < data.social.entries.size()
                                    ? data.social.entries[std::size_t(i)]
                                    : SocialData::Entry{words::text("social.player"), "🙂"};
    const std::string id = n + " " + std::to_string(i);
    SceneObject& entry =
        rect(panel, "Social Entry " + id, kCentre, {kEntryPitch * float(i - 1), 0}, kEntrySize);
    // Children 0 to 3: the avatar (which opens the options), the name, the
    // ring and the online dot.
    button(entry, "Social Avatar " + id, kCentre, {0, 15}, {88, 88},
           glyph("avatar " + e.avatar, e.avatar, rgb(0x3d2f5c, 0.95f)),
           [&social, i] { social.MessageOptionsShow(i); });
    label(entry, "Social Name " + id, kBottom, {0, 12}, {150, 28}, e.name, 24, rgb(0xffffff), true)
        .shrinkToFit = true;
    image(entry, "Social Ring " + id, kCentre, {0, 15}, {96, 96}, frame("avatar ring", rgb(0xffd23f), 0.5f, 0.05f))
        .raycastTarget = false;
    image(entry, "Social Online " + id, kCentre, {34, 48}, {20, 20}, box("online dot", rgb(0x1fb954), 0.5f))
        .raycastTarget = false;
    // Child 4: the message bubble.
    bubble(entry, "Social Message " + id, kMessageAt, kMessageSize, rgb(0xffffff, 0.96f), rgb(0x2a1144), words::text("social.hi"),
           24);
    // Child 5: the message options.
    SceneObject& options =
        onLayer(rect(entry, "Social Options " + id, kCentre, {0, -165}, {260, 160}), kSocialPopUpLayer);
    auto& back = options.addComponent<platform::UIImage>();
    back.picture = box("social options", rgb(0x2a1144, 0.97f), 0.2f);
    // The friend's name is the game data's: a longer one shrinks the line.
    label(options, "Social Options Text " + id, kTop, {0, -35}, {240, 40}, words::text("social.cheer", {{"name", e.name}}), 28,
          rgb(0xffffff), true)
        .shrinkToFit = true;
    button(options, "Social Send " + id, kBottom, {0, 45}, {180, 70},
           badge("send", words::text("button.send"), rgb(0x1fb954), rgb(0xffffff), 0.45f),
           [&social] { social.OnMessageClick(); });
    options.setActive(false);
    // Child 6: the win bubble.
    // The coin at its left end, the sum beside it.
    SceneObject& win =
        bubble(entry, "Social Win " + id, kWinAt, kWinSize, rgb(0xffd23f, 0.97f), rgb(0x3a1a00), "0", 30, 21);
    image(win, "Social Win Coin " + id, kLeft, {30, 0}, {38, 38}, glyph("coin", "🪙")).raycastTarget = false;
  }
  // Child 3 of the panel: the confirmation, over the bubbles and clear of the reels.
  SceneObject& sent = onLayer(rect(panel, "Social Sent " + n, kCentre, {0, -138}, {320, 66}), kSocialPopUpLayer);
  auto& sentBack = sent.addComponent<platform::UIImage>();
  sentBack.picture = box("social sent", rgb(0x1fb954, 0.97f), 0.45f);
  sentBack.raycastTarget = false;
  label(sent, "Social Sent Text " + n, kCentre, {0, 0}, {300, 60}, words::text("social.sent"), 32, rgb(0xffffff), true);
  sent.setActive(false);

  auto& trigger = panel.addComponent<SocialMessageTrigger>();
  trigger.machine = &machine;
  trigger.player = game.player;
  trigger.social = &social;
  return social;
}
