#include "app/game/screens/menu_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/game/game_scene.h"
#include "app/game/scene_kit.h"
#include "audio/audio_manager.h"
#include "effects/pop_up_script.h"
#include "machine/machine_script.h"
#include "platform/modal_panels.h"
#include "player/free_gift.h"
#include "player/player_script.h"
#include "ui/countdown_label.h"
#include "ui/free_spins_badge.h"
#include "ui/menu_wyboru_maszyn.h"
#include "ui/okno_poziomow_maszyny.h"
#include "ui/scene_script.h"
#include "ui/words.h"

using namespace kit;
using platform::SceneObject;

namespace {

constexpr platform::Vec2 kIconSize{460, 600};
const platform::Color kLockedTint{0.42f, 0.42f, 0.48f, 1};
// The machine-level window: three cards side by side, each wide enough for
// the longest stakes of the shipped machines one amount to a line.
constexpr float kLevelPanelHeight = 720;
constexpr platform::Vec2 kLevelCardSize{390, 460};
constexpr float kLevelCardPitch = 415;

struct StakeRange {
  uint64_t low, high;
};

// The stake ladder of one machine level, read from the machine itself by
// climbing it (before the scene starts, so no sound plays); the machine is
// left at level 1.
StakeRange stakeRange(MachineScript& ms, int32_t level) {
  ms.ustawPoziomMaszyny(level);
  StakeRange r{ms.getStake(), ms.getStake()};
  for (uint64_t before = 0; before != ms.getStake();) {
    before = ms.getStake();
    ms.StakeUp();
  }
  r.high = ms.getStake();
  ms.ustawPoziomMaszyny(1);
  return r;
}

void buildIcon(SceneObject& strip, int k, const MachineData& m, uint32_t unlockLevel, GameScene& game,
               SceneObject& levelWindow) {
  const std::string n = m.machine_name;
  auto& icon = button(strip, "Icon " + n, kCentre, {0, 0}, kIconSize,
                      frame("icon " + n, m.frame, 0.1f, 0.02f), nullptr);
  // The strip and the windows are siblings: the window replaces the strip
  // until the navigation closes it again.
  SceneObject* strip_holder = strip.parent();
  icon.onClick = [audio = game.audio, strip_holder, &levelWindow] {
    if (audio) audio->Play("Click");
    strip_holder->setActive(false);
    levelWindow.setActive(true);
  };
  if (k > 0) icon.object().getComponent<platform::UIImage>()->color = kLockedTint;

  // Child 0: the art; child 1: the lock overlay (icons 1 and 2).
  SceneObject& art = rect(icon.object(), "Icon Art " + n, kCentre, {0, 0}, kIconSize);
  image(art, "Icon Back " + n, kCentre, {0, 0}, {kIconSize.x - 30, kIconSize.y - 30},
        box("icon back " + n, m.background, 0.09f))
      .raycastTarget = false;
  image(art, "Icon Picture " + n, kCentre, {0, 70}, {260, 260},
        glyph("icon picture " + n, m.icon))
      .raycastTarget = false;
  label(art, "Icon Title " + n, kBottom, {0, 120}, {420, 110}, words::data(m.title), 50, m.frame, true);
  if (k > 0) {
    SceneObject& lock = rect(icon.object(), "Icon Lock " + n, kCentre, {0, 0}, kIconSize);
    image(lock, "Lock Shade " + n, kCentre, {0, 0}, kIconSize, box("lock shade", rgb(0x000000, 0.55f), 0.09f))
        .raycastTarget = false;
    image(lock, "Lock Padlock " + n, kCentre, {0, 70}, {200, 200}, glyph("padlock", "🔒")).raycastTarget =
        false;
    label(lock, "Lock Level " + n, kCentre, {0, -90}, {420, 70}, words::text("level", {{"level", words::amount(unlockLevel)}}), 52,
          rgb(0xffffff), true);
  }
  // Free spins kept from an earlier game wait on this machine.
  SceneObject& ribbon = rect(icon.object(), "Icon Free Spins " + n, kTop, {0, -48}, {400, 76});
  image(ribbon, "Free Spins Ribbon " + n, kCentre, {0, 0}, {400, 76}, box("free spins ribbon", rgb(0xe0218a), 0.4f))
      .raycastTarget = false;
  auto& badge = icon.object().addComponent<FreeSpinsBadge>();
  badge.machine = game.machine(n);
  badge.ribbon = &ribbon;
  badge.text = &label(ribbon, "Free Spins Text " + n, kCentre, {0, 0}, {390, 70}, "", 40, rgb(0xffffff), true);
  ribbon.setActive(false);
}

SceneObject& buildLevelWindow(SceneObject& canvas, const MachineData& m, MachineScript& ms,
                              const std::vector<int32_t>& required, int32_t screenNumber, GameScene& game) {
  const std::string n = m.machine_name;
  SceneObject& window = onPanelLayer(rect(canvas, "Level Window " + n, kCentre, {0, -50}, {1920, 980}));
  window.addComponent<platform::UIImage>().picture = box("dim", rgb(0x000000, 0.55f), 0);
  SceneObject& panel = rect(window, "Level Panel " + n, kCentre, {0, 40}, {1300, kLevelPanelHeight});
  auto& back = panel.addComponent<platform::UIImage>();
  back.picture = frame("level panel " + n, m.frame, 0.06f, 0.012f);
  back.raycastTarget = false;
  image(panel, "Level Panel Back " + n, kCentre, {0, 0}, {1280, kLevelPanelHeight - 20},
        box("level panel back " + n, m.background, 0.06f))
      .raycastTarget = false;
  label(panel, "Level Title " + n, kTop, {0, -75}, {1100, 90}, words::data(m.title), 66, m.frame, true);
  label(panel, "Level Caption " + n, kTop, {0, -150}, {1100, 50}, words::text("stakes.caption"), 34, rgb(0xd6cfe6),
        true);

  auto& okno = window.addComponent<OknoPoziomowMaszyny>();
  okno.playerscript = game.player;
  SceneScript* nav = game.sceneScript;
  for (int32_t lv = 1; lv <= 3; ++lv) {
    const std::string id = n + " " + std::to_string(lv);
    StakeRange r = stakeRange(ms, lv);
    // The range on two lines: the largest tiers run to eleven digits a side,
    // which a card holds only one to a line.
    const std::string stakes = platform::amountText(r.low) + " -\n" + platform::amountText(r.high);
    auto& b = button(panel, "Level Button " + id, kCentre, {kLevelCardPitch * float(lv - 2), -70},
                     kLevelCardSize, box("level button " + n, m.frame, 0.12f), [nav, screenNumber, lv] {
                       // Open the machine first: the level goes to the machine on screen.
                       nav->OpenScene(screenNumber);
                       nav->zmienPoziomWybranejMaszyny(lv);
                     });
    label(b.object(), "Level Name " + id, kTop, {0, -60}, {320, 70}, words::text("stakes.tier", {{"tier", words::count(lv)}}), 54,
          m.background, true);
    label(b.object(), "Level Stakes Caption " + id, kCentre, {0, 75}, {340, 40}, words::text("stakes.title"), 30, m.background,
          true);
    // Game data with still longer stakes shrinks them rather than spill.
    label(b.object(), "Level Stakes " + id, kCentre, {0, -5}, {kLevelCardSize.x - 30, 100}, stakes, 38,
          m.background, true)
        .shrinkToFit = true;
    const std::string from = platform::countText(required[std::size_t(lv - 1)]);
    label(b.object(), "Level Required " + id, kBottom, {0, 50}, {340, 40}, words::text("level.from", {{"level", from}}), 28, m.background,
          true);
    // A locked card: a light shade that keeps the card's own text readable,
    // and the padlock with the level that opens it on a dark strip of their
    // own between the stakes and the required level, clear of both.
    SceneObject& lock = rect(b.object(), "Level Padlock " + id, kCentre, {0, 0}, kLevelCardSize);
    image(lock, "Level Padlock Shade " + id, kCentre, {0, 0}, kLevelCardSize,
          box("level lock shade", rgb(0x000000, 0.3f), 0.12f))
        .raycastTarget = false;
    SceneObject& strip = image(lock, "Level Padlock Strip " + id, kBottom, {0, 120}, {300, 50},
                               box("level lock strip", rgb(0x000000, 0.75f), 0.4f))
                             .object();
    image(strip, "Level Padlock Picture " + id, kLeft, {34, 0}, {42, 42}, glyph("padlock", "🔒"));
    label(strip, "Level Padlock Text " + id, kCentre, {24, 0}, {230, 44},
          words::text("level", {{"level", from}}), 34, rgb(0xffffff), true);
    okno.GoToMachine.push_back(&b);
    okno.padlock.push_back(&lock);
  }
  okno.requiredLv = required;
  // Closing goes through the navigation, which closes the windows and brings the strip back.
  platform::UIButton& close = button(panel, "Level Close " + n, kTopRight, {-60, -60}, {90, 90},
                                    badge("close", "X", rgb(0x3d2f5c), rgb(0xffffff), 0.5f), [nav] { nav->OpenScene(0); });
  window.scene().modals().add({&window, &close, nullptr});
  window.setActive(false);
  return window;
}

// The free gift at the right of the bottom bar: its countdown, or what it
// pays once it is ready.
void buildGiftButton(SceneObject& canvas, GameScene& game) {
  FreeGift* gift = game.gift;
  if (!gift) return;
  auto& b = button(canvas, "Collect Gift", kBottom, {800, 88}, {260, 120},
                   box("collect gift", rgb(0xe0115f), 0.3f), [gift] { gift->Collect(); });
  image(b.object(), "Collect Gift Icon", kLeft, {48, 8}, {76, 76}, glyph("gift", "🎁")).raycastTarget = false;
  label(b.object(), "Collect Gift Caption", kCentre, {40, 22}, {170, 34}, words::text("menu.free_gift"), 26, rgb(0xffffff), true)
      .shrinkToFit = true;
  auto& time = label(b.object(), "Collect Gift Time", kCentre, {40, -20}, {170, 44}, "", 34, rgb(0xffd23f), true);
  time.shrinkToFit = true;
  auto& countdown = b.object().addComponent<CountdownLabel>();
  countdown.label = &time;
  countdown.secondsLeft = [gift] { return gift->secondsLeft(); };
  countdown.ready = words::text("button.collect");
}

}  // namespace

void buildMenuScreen(SceneObject& screen, const GameData& data, GameScene& game) {
  SceneObject& canvas = screen.addChild("Canvas menu");
  canvas.addComponent<platform::Canvas>();
  image(canvas, "Menu Backdrop", kCentre, {0, 0}, {1920, 1080}, box("menu backdrop", rgb(0x1b0b2e), 0))
      .raycastTarget = false;
  label(canvas, "Menu Title", kTop, {0, -170}, {1200, 90}, words::text("menu.title"), 64, rgb(0xffd23f), true);

  SceneScript& nav = *game.sceneScript;
  // Screens that are not machines, along the bottom.
  struct Nav {
    const char* name;
    const char* emoji;
    const char* caption;  // its key in the catalogue
    int32_t screen;
  };
  const ScreenNumbers& s = game.screens;
  const Nav navs[] = {{"Menu Lottery", "🎟️", "nav.lottery", s.lottery},
                      {"Menu Wheel", "🎡", "nav.wheel", s.wheel},
                      {"Menu Chests", "🎁", "nav.chests", s.chests},
                      {"Menu Shop", "🛒", "nav.shop", s.shop},
                      {"Menu Options", "⚙️", "nav.options", s.options}};
  image(canvas, "Menu Bottom Bar", kBottom, {0, 80}, {1920, 160},
        box("menu bottom bar", rgb(0x000000, 0.45f), 0))
      .raycastTarget = false;
  float x = -520;
  for (const Nav& n : navs) {
    auto& b = button(canvas, n.name, kBottom, {x, 95}, {100, 100},
                     glyph(std::string("nav ") + n.name, n.emoji, rgb(0x3d2f5c, 0.9f)),
                     [&nav, s = n.screen] { nav.OpenScene(s); });
    navCaption(b, std::string(n.name) + " Caption", words::text(n.caption));
    x += 260;
  }
  buildGiftButton(canvas, game);

  std::vector<SceneObject*> windows;
  for (std::size_t k = 0; k < game.machines.size(); ++k) {
    const MachineData& m = *data.machine(game.machines[k]->machine_name);
    auto it = data.menu.requiredLv.find(m.machine_name);
    std::vector<int32_t> required =
        it != data.menu.requiredLv.end() ? it->second : std::vector<int32_t>{1, 1, 1};
    windows.push_back(&buildLevelWindow(canvas, m, *game.machines[k], required, int32_t(k + 1), game));
  }

  // The icon strip: built after the windows so the windows' place in the
  // draw order does not matter (only one of the two is ever shown).
  SceneObject& holder = rect(canvas, "Machine Icons", kCentre, {0, 10}, {1920, 680});
  auto& menu = holder.addComponent<MenuWyboruMaszyn>();
  SceneObject& strip = rect(holder, "Machine Strip", kCentre, {0, 0}, kIconSize);
  for (std::size_t k = 0; k < game.machines.size(); ++k) {
    const MachineData& m = *data.machine(game.machines[k]->machine_name);
    buildIcon(strip, int(k), m, k == 0 ? 0 : data.menu.unlockLevels[k - 1], game, *windows[k]);
  }
  SceneObject& templates = screen.addChild("Menu Templates");
  templates.setActive(false);
  menu.IconPrefab = &rect(templates, "Icon Template", kCentre, {0, 0}, kIconSize);
  menu.ManagerOkien = &strip;
  menu.playerscript = game.player;
  menu.unlockLevels = data.menu.unlockLevels;
  label(holder, "Drag Hint", kBottom, {0, -12}, {1200, 40}, words::text("menu.drag"), 30, rgb(0xb9aed6),
        true);

  nav.ManadzerIkon = &holder;
  nav.level_windows = std::move(windows);
}
