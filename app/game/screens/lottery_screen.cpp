#include "app/game/screens/lottery_screen.h"

#include "app/game/bonus_log.h"
#include "app/game/game_scene.h"
#include "app/game/scene_kit.h"
#include "ui/words.h"
#include "app/game/screens/chest_counter.h"
#include "app/game/screens/reward_overlay.h"
#include "bonus/lottery_machine.h"
#include "player/player_script.h"
#include "ui/lottery_highlight.h"
#include "ui/scene_script.h"

using namespace kit;
using platform::SceneObject;

namespace {

// The reel runs down the right of the screen (cards centred at x 7.0, see
// LotteryMachine); the window shows it below the top bar, and the pointer
// stands left of it, level with the landing band (world y -1.0 to -0.5).
constexpr float kReelX = 6.35f, kReelY = -0.4f, kReelW = 3.4f, kReelH = 8.6f;
constexpr float kBandY = -0.75f;
// The game data asks for at least four cards: at this height a shorter reel
// would never reach the pointer.
constexpr float kCardHeight = 1.5f;
// The cards run at x 7.0 (their pictures); each card's back reaches left
// of its picture, centred in the window.
constexpr float kCardX = 7.0f, kCardBackWidth = 3.1f;

SceneObject& buildCardTemplate(SceneObject& screen, const platform::SpriteMask& mask) {
  SceneObject& templates = screen.addChild("Lottery Templates");
  templates.setActive(false);
  // The card: the prize picture at the card's centre, its amount to the left
  // (the label is the card's first child) over a card back.
  auto& card = sprite(templates, "Lottery Card", {0, 0, 0}, {1.3f, kCardHeight}, {}, 3);
  card.mask = &mask;
  SceneObject& cardObj = card.object();
  const float backX = kReelX - kCardX;
  auto& amount = worldText(cardObj, "Lottery Card Amount", {backX - 0.77f, 0, 0}, "0", 0.55f, rgb(0xffffff), 4);
  amount.mask = &mask;
  amount.maxWidth = 1.4f;  // left of the picture, whatever the prize table's amounts
  auto& back = sprite(cardObj, "Lottery Card Back", {backX, 0, 0}, {kCardBackWidth, kCardHeight - 0.14f},
                      box("lottery card back", rgb(0x3a1f6b), 0.18f), 2);
  back.mask = &mask;
  return cardObj;
}

}  // namespace

void buildLotteryScreen(SceneObject& screen, const GameData& data, GameScene& game) {
  screen.addComponent<platform::Canvas>();
  sprite(screen, "Lottery Backdrop", {0, 0, 0}, {17.8f, 10}, box("lottery backdrop", rgb(0x1b0b33), 0), -10);
  sprite(screen, "Lottery Reel Window", {kReelX, kReelY, 0}, {kReelW + 0.1f, kReelH + 0.1f}, box("lottery reel window", rgb(0x0c0714), 0.05f), 0);
  sprite(screen, "Lottery Reel Frame", {kReelX, kReelY, 0}, {kReelW + 0.4f, kReelH + 0.4f}, frame("lottery reel frame", rgb(0xf2b134), 0.06f, 0.04f), 6);
  // The highlight hugs the card at the pointer (LotteryHighlight moves it there).
  auto& band = sprite(screen, "Lottery Landing Band", {kReelX, kBandY, 0}, {kCardBackWidth + 0.2f, kCardHeight},
                      frame("lottery band", rgb(0xfff3a0), 0.15f, 0.05f), 5);
  SceneObject& maskObj = screen.addChild("Lottery Reel Mask");
  maskObj.setPosition({kReelX, kReelY, 0});
  auto& mask = maskObj.addComponent<platform::SpriteMask>();
  mask.size = {kReelW, kReelH};

  SceneObject& machineObj = screen.addChild("Lottery Machine");
  auto& lm = machineObj.addComponent<LotteryMachine>();
  lm.spinText = [](uint64_t tickets) {
    return tickets == 0 ? words::text("lottery.buy_more") : words::text("lottery.tickets", {{"tickets", words::amount(tickets)}});
  };
  lm.audiomanager = game.audio;
  lm.Nagroda = data.lotteryPrizes;
  lm.element = &buildCardTemplate(screen, mask);
  lm.playerscript = game.player;
  lm.ticket = glyph("lottery ticket", "🎟️");
  lm.shop = glyph("lottery shop", "🛒");
  auto& highlight = machineObj.addComponent<LotteryHighlight>();
  highlight.machine = &lm;
  highlight.highlight = &band.object();
  highlight.bandY = kBandY;
  auto& pointer = sprite(screen, "Wskaznik", {kReelX - kReelW / 2 - 0.75f, kBandY, 0}, {1.1f, 1.1f}, glyph("lottery pointer", "👉"), 7);
  lm.Wskaznik = &pointer.object();

  label(screen, "Title", kTop, {0, -175}, {1000, 90}, words::text("lottery.title"), 64, rgb(0xffffff), true);
  label(screen, "Lottery Caption", kCentre, {-330, 150}, {900, 60}, words::text("lottery.caption"), 44, rgb(0xe8dcff), true);
  label(screen, "Lottery Caption 2", kCentre, {-330, 80}, {900, 60}, words::text("lottery.caption2"), 44, rgb(0xe8dcff), true);

  // The spin button: its first child is the label, its second the picture.
  // Without a ticket it leads to the shop. The label keeps to the right of
  // the picture, with a gap, and a long count shrinks to the button.
  platform::UIButton& spin = button(screen, "Lottery Spin", kCentre, {-330, -170}, {520, 170},
                                    box("lottery spin", rgb(0x1fb954), 0.35f), nullptr);
  label(spin.object(), "Lottery Spin Label", kLeft, {332, 0}, {320, 120}, "", 56, rgb(0xffffff), true)
      .shrinkToFit = true;
  image(spin.object(), "Lottery Spin Picture", kLeft, {85, 0}, {120, 120}, lm.ticket);
  const ScreenNumbers s = game.screens;
  spin.onClick = [&lm, nav = game.sceneScript, wallet = game.player, shop = s.shop] {
    if (wallet->loteryTickets == 0 && !lm.isSpining)
      nav->OpenScene(shop);
    else
      lm.StartSpinning();
  };
  lm.LottertSpinButton = &spin;

  SceneScript* nav = game.sceneScript;
  auto navButton = [&](const char* name, const char* emoji, float x, float y, std::function<void()> click) {
    return &button(screen, name, {0, 0}, {x, y}, {120, 120}, glyph(std::string("nav ") + name, emoji, rgb(0x3d2f5c, 0.9f)),
                   std::move(click));
  };
  lm.backToMenu = navButton("Lottery Back", "🔙", 80, 800, [nav] { nav->BackToLastScene(); });
  lm.goToLootBoxes = navButton("Lottery Chests", "🎁", 80, 640, [nav, s] { nav->OpenScene(s.chests); });
  buildChestCounter(*lm.goToLootBoxes, game);
  lm.goToLottery = navButton("Lottery Wheel", "🎡", 80, 480, [nav, s] { nav->OpenScene(s.wheel); });

  lm.onWon = [&lm, log = game.log, wallet = game.player, pop = game.rewards,
              chests = lm.goToLootBoxes->object().getComponent<platform::UIRect>()](int32_t winner) {
    const Nagrody& prize = lm.Nagroda[std::size_t(winner)];
    log->write(bonusPrizeLine("lottery", winner, prize, *wallet));
    showPrize(pop, *wallet, prize, chests);
  };
}
