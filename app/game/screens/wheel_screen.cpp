/*
 * Builds the prize wheel out of sprites and connects it and the screen's buttons to the
 * LotteryMachineWheel component on the wheel object. The spin button calls SpinWheel; the
 * component answers through onWon with the winning sector's index, and the handler logs the prize
 * and shows it in the pop-up. The same index picks the prize in Nagroda and the child of the
 * wheel, so both must keep the order of the prize data. Pop-up, adverts, log, player and screen
 * numbers are copied while building and must be set before.
 */
#include "app/game/screens/wheel_screen.h"

#include <cmath>

#include "app/game/bonus_log.h"
#include "app/game/game_scene.h"
#include "app/game/scene_kit.h"
#include "ui/words.h"
#include "app/game/screens/chest_counter.h"
#include "app/game/screens/reward_overlay.h"
#include "app/game/screens/video_cooldown.h"
#include "bonus/lottery_machine_wheel.h"
#include "bonus/video_ad.h"
#include "player/player_script.h"
#include "ui/scene_script.h"

using namespace kit;
using platform::SceneObject;
using platform::Vec3;

namespace {

// In scene units, not canvas pixels. The wheel reaches from -4.45 to 3.35 in height, inside a
// backdrop that spans -5 to 5.
constexpr float kWheelX = -1.6f, kWheelY = -0.55f, kRadius = 3.9f;
// Each sector's face is a plaque that lies wholly inside its 45-degree
// wedge, so the spokes between the sectors cross none of them: the amount
// at the plaque's narrow inner end, the prize picture at its wide outer end.
constexpr float kFaceRadius = 2.9f;
// The plaque runs from radius 2.0 to 3.8. At 2.0 the 45-degree wedge is about 1.66 wide, which
// sets the width, and the outer corners lie at about 3.89, just inside the wheel's 3.9. Making it
// larger breaks one of the two limits.
constexpr platform::Vec2 kFaceSize{1.66f, 1.8f};
// The picture covers radii 2.595 to 3.645 and the amount below it 2.14 to 2.56, so the two don't
// touch. Change these sizes and radii together.
constexpr float kPrizeRadius = 3.12f, kPrizeSize = 1.05f;
constexpr float kAmountRadius = 2.35f, kAmountHeight = 0.42f, kAmountWidth = 1.4f;
constexpr float kSpokeWidth = 0.08f;

// A point at `radius` from the wheel's centre, `degrees` turned from straight up
// (positive anticlockwise).
Vec3 onWheel(float radius, float degrees) {
  // At -90 degrees the sine is -1, so the point lies to the right of the centre: negative angles
  // run clockwise, as the sectors do.
  float a = degrees * 3.14159265f / 180.0f;
  return {kWheelX - radius * std::sin(a), kWheelY + radius * std::cos(a), 0};
}

platform::Picture disc(const std::string& name, platform::Color fill) {
  platform::PictureLook look;
  look.kind = platform::PictureLook::Kind::Disc;
  look.fill = fill;
  return platform::Picture(name, look);
}

}  // namespace

void buildWheelScreen(SceneObject& screen, const GameData& data, GameScene& game) {
  screen.addComponent<platform::Canvas>();
  sprite(screen, "Wheel Backdrop", {0, 0, 0}, {17.8f, 10}, box("wheel backdrop", rgb(0x0b1d3a), 0), -10);
  // The rim shows 0.15 beyond the wheel all round. The last argument is the drawing order: rim 0,
  // faces 1, spokes 3, prizes 4, amounts 5, hub 6, pointer 8.
  sprite(screen, "Wheel Rim", {kWheelX, kWheelY, 0}, {2 * kRadius + 0.3f, 2 * kRadius + 0.3f}, disc("wheel rim", rgb(0xf2b134)), 0);

  // The wheel turns with its sectors: child i is sector i, centred on the
  // bisector 45 x i degrees clockwise from the top, so that it lies under
  // the pointer when the wheel's angle is 45 x i.
  SceneObject& wheel = screen.addChild("Wheel");
  // Placed before it has children: onWheel already includes the wheel's centre in its positions,
  // and moving the parent afterwards would carry the sectors away from them.
  wheel.setPosition({kWheelX, kWheelY, 0});
  auto& lw = wheel.addComponent<LotteryMachineWheel>();
  lw.noTicket = words::text("wheel.no_ticket");
  lw.Wheel = &wheel;
  lw.Nagroda = data.wheelPrizes;
  lw.playerscript = game.player;
  lw.audiomanager = game.audio;
  const unsigned faces[2] = {0x7a1fa2, 0x1f5fa2};
  // The sectors go in before the spokes and the hub, otherwise child i would no longer be sector
  // i.
  for (std::size_t i = 0; i < lw.Nagroda.size(); ++i) {
    float bisector = -LotteryMachineWheel::kSectorDegrees * float(i);
    const std::string n = "Wheel Sector " + std::to_string(i);
    auto& sector = sprite(wheel, n, onWheel(kPrizeRadius, bisector), {kPrizeSize, kPrizeSize}, {}, 4);
    // Turned to its own bisector so that it stands upright when it reaches the pointer. Sector 2
    // sits at -90 degrees, on the right; its amount and face hang under it and turn with it.
    sector.object().setLocalEulerAngles({0, 0, bisector});
    auto& amount = worldText(sector.object(), n + " Amount", onWheel(kAmountRadius, bisector), "0", kAmountHeight,
                             rgb(0xffffff), 5);
    amount.maxWidth = kAmountWidth;
    // Two colours alternate by index. With eight sectors the last and the first differ; an odd
    // number would put two alike side by side.
    sprite(sector.object(), n + " Face", onWheel(kFaceRadius, bisector), kFaceSize,
           box("wheel face " + std::to_string(i % 2), rgb(faces[i % 2]), 0.18f), 1);
  }
  // The count is fixed at eight and does not follow the number of prizes, so the prize data has to
  // hold eight entries for the spokes to fit.
  for (int k = 0; k < 8; ++k) {
    // Half a sector off the bisectors: spoke 0 at -22.5 degrees parts sectors 0 and 1, and spoke 7
    // at -337.5 parts 7 and 0. Centred at half the radius, each runs from the middle to the edge,
    // and the hub covers where they meet.
    auto& spoke = sprite(wheel, "Wheel Spoke " + std::to_string(k), onWheel(kRadius / 2, -22.5f - 45.0f * float(k)),
                         {kSpokeWidth, kRadius}, box("wheel spoke", rgb(0xffd23f), 0), 3);
    spoke.object().setLocalEulerAngles({0, 0, -22.5f - 45.0f * float(k)});
  }
  sprite(wheel, "Wheel Hub", {kWheelX, kWheelY, 0}, {1.0f, 1.0f}, disc("wheel hub", rgb(0xffd23f)), 6);
  sprite(screen, "Wheel Pointer", {kWheelX, kWheelY + kRadius + 0.25f, 0}, {0.9f, 0.9f}, glyph("wheel pointer", "🔻"), 8);

  label(screen, "Title", kTop, {620, -175}, {700, 90}, words::text("wheel.title"), 64, rgb(0xffffff), true);
  lw.SpinButton = &button(screen, "Wheel Spin", kCentre, {620, -200}, {380, 150},
                          badge("wheel spin", words::text("button.spin"), rgb(0x1fb954), rgb(0xffffff), 0.35f), [&lw] { lw.SpinWheel(); });
  image(screen, "Wheel Ticket Icon", kCentre, {520, 20}, {110, 110}, glyph("wheel ticket", "🎟️"));
  label(screen, "Wheel Ticket Caption", kCentre, {620, 110}, {420, 50}, words::text("wheel.tickets"), 36, rgb(0xd6e8ff), true);
  lw.LotteryTicketCout = &label(screen, "Wheel Tickets", kCentre, {660, 20}, {200, 100}, "0", 72, rgb(0xffd23f), true);
  lw.LotteryTicketCout->shrinkToFit = true;

  auto navButton = [&](const char* name, const char* emoji, float x, float y, std::function<void()> click) {
    return &button(screen, name, {0, 0}, {x, y}, {120, 120}, glyph(std::string("nav ") + name, emoji, rgb(0x3d2f5c, 0.9f)),
                   std::move(click));
  };
  SceneScript* nav = game.sceneScript;
  // Copied by value into the clicks, so a screen number changed later would not reach these
  // buttons.
  const ScreenNumbers s = game.screens;
  lw.backToMenu = navButton("Wheel Back", "🔙", 80, 800, [nav] { nav->BackToLastScene(); });
  lw.openQuestWindow = navButton("Wheel Quests", "📜", 80, 640, nullptr);
  lw.goToOptions = navButton("Wheel Options", "⚙️", 80, 480, [nav, s] { nav->OpenScene(s.options); });
  lw.goToLootBoxes = navButton("Wheel Chests", "🎁", 1840, 800, [nav, s] { nav->OpenScene(s.chests); });
  lw.lootboxes = &buildChestCounter(*lw.goToLootBoxes, game);
  lw.goToLottery = navButton("Wheel Lottery", "🎟️", 1840, 640, [nav, s] { nav->OpenScene(s.lottery); });
  lw.goToStore = navButton("Wheel Shop", "🛒", 1840, 480, [nav, s] { nav->OpenScene(s.shop); });
  lw.goToRevardAd = navButton("Wheel Free Diamonds", "📺", 1840, 320, [ads = game.adverts] {
    if (ads) ads->RewardedAd();
  });
  // Comes after the button has its click, which this call wraps. Without adverts it leaves the
  // button as it is, and the click then does nothing.
  buildVideoCooldown(*lw.goToRevardAd, game.adverts, game.rewards);
  lw.getMore = &button(screen, "Wheel Get More", kCentre, {620, -60}, {260, 70},
                       badge("wheel get more", words::text("button.get_more"), rgb(0x3d2f5c), rgb(0xffffff), 0.4f), [nav, s] { nav->OpenScene(s.shop); });

  // The winner must be a valid index into Nagroda, as it is used unchecked. The chest button's
  // rectangle is the target for chest prizes; cash and diamonds fly to the wallet's labels
  // instead.
  lw.onWon = [&lw, log = game.log, wallet = game.player, pop = game.rewards,
              chests = lw.goToLootBoxes->object().getComponent<platform::UIRect>()](int32_t winner) {
    const Nagrody& prize = lw.Nagroda[std::size_t(winner)];
    log->write(bonusPrizeLine("wheel", winner, prize, *wallet));
    showPrize(pop, *wallet, prize, chests);
  };
}
