/*
 * Builds two top-level canvases, the prize card and the machine unlock window, and hands their
 * components to other code through game.rewards and game.unlock. The show functions turn a payment
 * into one RewardPopUp::Prize (picture, amount, caption, target counter and sound) and pass it to
 * Show. They take the wallet only to find the label the amount flies to; no balance changes here.
 * The builders copy game.audio, game.player and game.sceneScript and read game.machines, so these
 * must be set before they run.
 */
#include "app/game/screens/reward_overlay.h"

#include <string>

#include "app/game/game_scene.h"
#include "app/game/scene_kit.h"
#include "machine/machine_script.h"
#include "machine/maths/stake_tiers.h"
#include "player/player_script.h"
#include "ui/machine_unlock.h"
#include "effects/pop_up_script.h"
#include "platform/modal_panels.h"
#include "ui/scene_script.h"
#include "ui/words.h"

using namespace kit;
using platform::SceneObject;

namespace {

// A missing label gives a null target, the same value showNotice passes when nothing is to fly.
const platform::UIRect* rectOf(platform::UIText* t) {
  return t ? t->object().getComponent<platform::UIRect>() : nullptr;
}

Picture coinPicture() { return glyph("coin", "🪙"); }
Picture diamondPicture() { return glyph("diamond", "💎"); }

}  // namespace

void buildRewardOverlay(platform::Scene& scene, const GameData&, GameScene& game) {
  SceneObject& root = onPanelLayer(scene.createObject("Rewards"));
  root.addComponent<platform::Canvas>();
  auto& pop = root.addComponent<RewardPopUp>();
  pop.audiomanager = game.audio;

  SceneObject& card = rect(root, "Reward Card", kCentre, {0, 80}, {560, 420});
  auto& back = card.addComponent<platform::UIImage>();
  back.picture = frame("reward card", rgb(0xffd23f), 0.12f, 0.02f);
  // The card's images take no taps, so the buttons of the screen below can still be pressed while
  // a prize shows.
  back.raycastTarget = false;
  // Ten pixels smaller than the card on each side, (560 - 540) / 2, which leaves the gold frame
  // visible around it.
  image(card, "Reward Card Back", kCentre, {0, 0}, {540, 400}, box("reward card back", rgb(0x2a1144), 0.12f))
      .raycastTarget = false;
  pop.picture = &image(card, "Reward Picture", kTop, {0, -125}, {190, 190}, coinPicture());
  pop.picture->raycastTarget = false;
  pop.caption = &label(card, "Reward Caption", kBottom, {0, 150}, {500, 50}, "", 36, rgb(0xd6cfe6), true);
  pop.caption->shrinkToFit = true;
  pop.amount = &label(card, "Reward Amount", kBottom, {0, 75}, {500, 100}, "", 84, rgb(0xffd23f), true);
  pop.amount->shrinkToFit = true;
  pop.card = &card;
  pop.pop = &card.addComponent<PopUp_Script>();

  // The flight is measured in canvas pixels from the lower left corner.
  SceneObject& area = rect(root, "Reward Flight Area", kCentre, {0, 0}, {1920, 1080});
  // Anchored at the area's own {0, 0} corner, so that its position can be read as an offset from
  // there. A different anchor would shift the whole flight.
  SceneObject& flying = rect(area, "Reward Flying", {0, 0}, {0, 0}, {420, 90});
  pop.flying = flying.getComponent<platform::UIRect>();
  pop.flyingText = &label(flying, "Reward Flying Amount", kCentre, {0, 0}, {420, 90}, "", 64, rgb(0xffd23f), true);
  // The wheel screen copies this pointer into its callbacks while it is built, so this builder has
  // to run first or the wheel's prizes and notices stay without a pop-up.
  game.rewards = &pop;
}

// The kind of prize chooses the caption, the counter and the sound, while picture and amount come
// straight from the prize. Three chests give "+3", the plural form for 3 and a flight to
// chestCounter.
void showPrize(RewardPopUp* pop, const PlayerScript& wallet, const Nagrody& prize, const platform::UIRect* chestCounter) {
  if (!pop) return;
  RewardPopUp::Prize p;
  p.picture = prize.sprite;
  p.amount = "+" + platform::countText(prize.Ilosc);
  // There is no default case: a new kind of prize would show its picture and amount but needs a
  // case here to set its caption, target and sound.
  switch (prize.Rodzaj) {
    case RodzajNagrody::Kredyty:
      p.caption = words::text("reward.cash");
      p.target = rectOf(wallet.cash_text);
      p.sound = "Win Coins";
      break;
    case RodzajNagrody::Diamenty:
      p.caption = words::text("reward.diamonds");
      p.target = rectOf(wallet.diamonds_text);
      p.sound = "Bar Up";
      break;
    case RodzajNagrody::Skrzynki:
      // The plural form is chosen by an unsigned count. Without the clamp, a quantity of -1 would
      // turn into 18446744073709551615.
      p.caption = words::plural("reward.chests", prize.Ilosc < 0 ? 0 : uint64_t(prize.Ilosc));
      p.target = chestCounter;
      p.sound = "Bar Up";
      break;
  }
  pop->Show(std::move(p));
}

void showDiamonds(RewardPopUp* pop, const PlayerScript& wallet, int64_t diamonds) {
  if (!pop) return;
  // The values go in by position: picture, amount, caption, target, sound. Amount and caption are
  // both text, so swapping them would still compile.
  pop->Show({diamondPicture(), "+" + platform::amountText(diamonds), words::text("reward.diamonds"), rectOf(wallet.diamonds_text),
                      "Bar Up"});
}

// Caption and sound are left to the caller, because cash can come from different sources; only the
// coin picture and the cash counter are fixed.
void showCash(RewardPopUp* pop, const PlayerScript& wallet, uint64_t cash, const std::string& caption, const char* sound) {
  if (!pop) return;
  pop->Show({coinPicture(), "+" + platform::amountText(cash), caption, rectOf(wallet.cash_text), sound});
}

void showNotice(RewardPopUp* pop, const std::string& text) {
  if (!pop) return;
  // The empty amount and the null target and sound mark a card that pays nothing: there is no sum
  // to fly and no counter to reach.
  pop->Show({glyph("notice", "📺"), "", text, nullptr, nullptr});
}

// Builds every card up front in the same spot of the panel and hides it, so only one may be active
// at a time. MachineUnlock gets them as a list and picks from it.
void buildMachineUnlock(platform::Scene& scene, const GameData& data, GameScene& game) {
  SceneObject& root = onPanelLayer(scene.createObject("Machine Unlock"));
  root.addComponent<platform::Canvas>();
  auto& unlock = root.addComponent<MachineUnlock>();
  unlock.player = game.player;
  unlock.audiomanager = game.audio;
  // Without a scene script both callbacks stay empty.
  if (SceneScript* nav = game.sceneScript) {
    unlock.openScreen = [nav](int32_t s) { nav->OpenScene(s); };
    // The machine on screen, or the one a bonus screen over it came from.
    unlock.screenPlayed = [nav] {
      return nav->machineOn(nav->last_scene_number) ? nav->last_scene_number : nav->last_menu_or_machine_index;
    };
  }

  SceneObject& window = rect(root, "Unlock Window", kCentre, {0, 0}, {1920, 1080});
  window.addComponent<platform::UIImage>().picture = box("dim", rgb(0x000000, 0.6f), 0);
  SceneObject& panel = rect(window, "Unlock Panel", kCentre, {0, 0}, {900, 820});
  panel.addComponent<platform::UIImage>().picture = box("unlock panel", rgb(0x123d6b), 0.1f);
  panel.getComponent<platform::UIImage>()->raycastTarget = false;
  label(panel, "Unlock Title", kTop, {0, -75}, {860, 90}, words::text("unlock.title"), 64, rgb(0xffd23f), true)
      .shrinkToFit = true;

  // The machines unlocked by level, in the menu's order: machine k+1 opens at unlockLevels[k].
  for (std::size_t k = 0; k < data.menu.unlockLevels.size() && k + 1 < game.machines.size(); ++k) {
    // The loop stops at the shorter list, and machines[0] gets no card. With levels {5, 10} and
    // three machines, k = 0 pairs level 5 with machines[1] and k = 1 pairs level 10 with
    // machines[2].
    const MachineData* m = data.machine(game.machines[k + 1]->machine_name);
    // A machine without data gets no card. The others keep their numbers, since those come from k
    // and not from the count of cards.
    if (!m) continue;
    const std::string n = m->machine_name;
    SceneObject& card = rect(panel, "Unlock Card " + n, kCentre, {0, 10}, {420, 500});
    auto& edge = card.addComponent<platform::UIImage>();
    edge.picture = frame("icon " + n, m->frame, 0.1f, 0.02f);
    edge.raycastTarget = false;
    image(card, "Unlock Card Back " + n, kCentre, {0, 0}, {396, 476}, box("icon back " + n, m->background, 0.09f))
        .raycastTarget = false;
    // The poster is a key into the symbol pictures; when it isn't found, the card falls back to a
    // glyph.
    auto it = data.symbols.find(m->poster);
    image(card, "Unlock Card Picture " + n, kCentre, {0, 70}, {230, 230},
          it != data.symbols.end() ? it->second : glyph("unlock " + n, "🎰"))
        .raycastTarget = false;
    label(card, "Unlock Card Title " + n, kBottom, {0, 130}, {380, 80}, words::data(m->title), 44, m->frame, true).shrinkToFit =
        true;
    if (!m->subtitle.empty())
      label(card, "Unlock Card Subtitle " + n, kBottom, {0, 75}, {380, 40}, words::data(m->subtitle), 28, rgb(0xc9c3d9), true);
    card.setActive(false);
    // A machine just opened plays on its first stake tier.
    const slotmaths::StakeTier* tier = slotmaths::stakeTier(m->stakes, 1);
    // k + 2 is the machine's one-based place in game.machines: k = 0 stands for machines[1] and
    // gives 2. The stake is 0 if the machine has no first tier.
    unlock.machines.push_back({data.menu.unlockLevels[k], &card, int32_t(k + 2), tier ? tier->base : 0});
  }
  unlock.need = &label(panel, "Unlock Need", kBottom, {0, 148}, {860, 40}, "", 30, rgb(0xffd23f), true);
  unlock.need->shrinkToFit = true;
  unlock.need->object().setActive(false);
  // The clicks hold a reference to the component on the root object, not to a local, so it stays
  // valid after this function returns.
  auto& play = button(panel, "Unlock Play", kBottom, {-150, 75}, {260, 100},
                      badge("unlock play", words::text("button.play"), rgb(0x1fb954), rgb(0xffffff), 0.45f), [&unlock] { unlock.Play(); });
  auto& later = button(panel, "Unlock Later", kBottom, {150, 75}, {260, 100},
                       badge("unlock later", words::text("button.later"), rgb(0x3d2f5c), rgb(0xffffff), 0.45f), [&unlock] { unlock.Close(); });
  // Escape is LATER, Enter PLAY.
  scene.modals().add({&window, &later, &play});
  unlock.window = &window;
  unlock.pop = &panel.addComponent<PopUp_Script>();
  // Only the window is hidden. The component sits on the root, which is not switched off here, so
  // that it can bring the window back.
  window.setActive(false);
  game.unlock = &unlock;
}
