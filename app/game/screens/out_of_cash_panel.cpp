/*
 * Builds the out-of-cash window once, hidden, and wires it to the rest of the game. The
 * OutOfCashPanel component on the window is the hub: the builder hands it what it needs from
 * `game`, a table of ways on becomes its buttons, and a press calls the matching method of the
 * panel. A machine that refuses a spin calls Open with itself, which brings the window up. The
 * player, screens, navigation and machines are read from `game` here, so they must be set before
 * this runs.
 */
#include "app/game/screens/out_of_cash_panel.h"

#include <string>

#include "app/game/game_scene.h"
#include "app/game/scene_kit.h"
#include "ui/words.h"
#include "machine/machine_script.h"
#include "ui/out_of_cash_panel.h"
#include "effects/pop_up_script.h"
#include "platform/modal_panels.h"
#include "ui/scene_script.h"

using namespace kit;
using platform::SceneObject;

void buildOutOfCashPanel(platform::Scene& scene, const GameData& data, GameScene& game) {
  SceneObject& root = onPanelLayer(scene.createObject("Out Of Cash"));
  root.addComponent<platform::Canvas>();
  // The window: a dim over everything that takes the pointer, and the card.
  SceneObject& window = rect(root, "Out Of Cash Window", kCentre, {0, 0}, {1920, 1080});
  window.addComponent<platform::UIImage>().picture = box("dim", rgb(0x000000, 0.6f), 0);
  auto& panel = window.addComponent<OutOfCashPanel>();
  panel.player = game.player;
  panel.adverts = game.adverts;
  panel.gift = game.gift;
  panel.shopScreen = game.screens.shop;
  panel.lotteryScreen = game.screens.lottery;
  if (SceneScript* nav = game.sceneScript) panel.openScreen = [nav](int32_t s) { nav->OpenScene(s); };

  // Tall enough for all six ways at once.
  SceneObject& card = rect(window, "Out Of Cash Card", kCentre, {0, 0}, {860, 920});
  card.addComponent<platform::UIImage>().picture = box("out of cash card", rgb(0x2a1144), 0.08f);
  card.getComponent<platform::UIImage>()->raycastTarget = false;
  image(card, "Out Of Cash Icon", kTop, {0, -80}, {120, 120}, glyph("coin", "🪙")).raycastTarget = false;
  panel.title = &label(card, "Out Of Cash Title", kTop, {0, -185}, {800, 80}, words::text("out_of_cash.title"), 64, rgb(0xffd23f), true);
  panel.title->shrinkToFit = true;
  panel.message = &label(card, "Out Of Cash Message", kTop, {0, -250}, {800, 50}, "", 34, rgb(0xd6cfe6), true);
  panel.message->shrinkToFit = true;

  // The ways on, one under another; a way that does not apply is hidden.
  struct Way {
    const char* name;
    const char* emoji;
    unsigned colour;
    // Address of the panel field that receives the built button, and below it the one for its
    // label; both are null for the shop, whose caption is fixed.
    platform::UIButton** button;
    platform::UIText** text;
    void (OutOfCashPanel::*press)();
  };
  const Way ways[] = {
      {"Out Of Cash Lower Stake", "⬇️", 0x1fb954, &panel.stakeButton, &panel.stakeLabel, &OutOfCashPanel::LowerStake},
      {"Out Of Cash Other Machine", "🎰", 0x13a0a0, &panel.otherButton, &panel.otherLabel, &OutOfCashPanel::PlayOtherMachine},
      {"Out Of Cash Gift", "🎁", 0xe0115f, &panel.giftButton, &panel.giftLabel, &OutOfCashPanel::CollectGift},
      {"Out Of Cash Video", "📺", 0x2a5db0, &panel.videoButton, &panel.videoLabel, &OutOfCashPanel::WatchVideo},
      {"Out Of Cash Lottery", "🎟️", 0x8f3bff, &panel.lotteryButton, &panel.lotteryLabel, &OutOfCashPanel::GoToLottery},
      {"Out Of Cash Shop", "🛒", 0xff7b00, nullptr, nullptr, &OutOfCashPanel::GoToShop},
  };
  float y = -340;
  // The panel gets the same first row and step as the loop below uses; the loop's own `y -= 100`
  // must change together with rowStep. Six rows run from -340 to -840 in a card 920 tall.
  panel.firstRowY = y;
  panel.rowStep = 100;
  for (const Way& w : ways) {
    // The method pointer is copied into the handler because `ways` is a local table, gone by the
    // time a button is pressed.
    auto& b = button(card, w.name, kTop, {0, y}, {640, 86}, box(std::string("way ") + w.name, rgb(w.colour), 0.3f),
                     [&panel, press = w.press] { (panel.*press)(); });
    image(b.object(), std::string(w.name) + " Icon", kLeft, {50, 0}, {64, 64}, glyph(std::string("way icon ") + w.name, w.emoji))
        .raycastTarget = false;
    auto& text = label(b.object(), std::string(w.name) + " Label", kCentre, {30, 0}, {520, 60},
                       w.button ? std::string() : words::text("out_of_cash.shop"), 38, rgb(0xffffff), true);
    text.shrinkToFit = true;
    // Fills panel.stakeButton among others, which the modal registration reads, so that call has
    // to stay after this loop.
    if (w.button) *w.button = &b;
    if (w.text) *w.text = &text;
    // Rows are stored in the order of `ways`, the smaller stake first and the shop last.
    panel.rows.push_back(b.object().getComponent<platform::UIRect>());
    y -= 100;
  }
  auto& close = button(card, "Out Of Cash Close", kTopRight, {-55, -55}, {80, 80},
                       badge("close", "X", rgb(0x3d2f5c), rgb(0xffffff), 0.5f), [&panel] { panel.Close(); });
  // Escape closes it; Enter plays on at the smaller stake, where there is one.
  scene.modals().add({&window, &close, panel.stakeButton});
  panel.pop = &card.addComponent<PopUp_Script>();
  window.setActive(false);
  game.outOfCash = &panel;

  // Machine 0 is always open; machine k+1 opens at unlockLevels[k].
  for (std::size_t i = 0; i < game.machines.size(); ++i) {
    const MachineData* m = data.machine(game.machines[i]->machine_name);
    // With unlock levels {5, 12}, machine 1 gets 5 and machine 2 gets 12; machine 3 is past the
    // list and gets 0, as machine 0 does.
    const uint32_t level = i == 0 || i > data.menu.unlockLevels.size() ? 0 : data.menu.unlockLevels[i - 1];
    panel.others.push_back({game.machines[i], level, int32_t(i + 1), m ? words::data(m->title) : game.machines[i]->machine_name});
  }
  for (MachineScript* m : game.machines)
    m->onRefusedForCash = [&panel, m] { panel.Open(*m); };
}
