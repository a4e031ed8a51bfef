// The quest panel: a window of three quest slots drawn over every screen,
// opened by the quest button of each machine and of the prize wheel and
// closed by its own, and the two quest notifications, which have a canvas of
// their own so that they show on the machine screens while the panel is not
// drawn. Quest events go to the run's log, one JSON object per line.
#include "app/game/screens/quest_panel.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game/game_scene.h"
#include "app/game/scene_kit.h"
#include "ui/words.h"
#include "bonus/lottery_machine_wheel.h"
#include "effects/pop_up_script.h"
#include "machine/machine_script.h"
#include "platform/modal_panels.h"
#include "player/player_script.h"
#include "quests/quest_manager.h"

using namespace kit;
using platform::SceneObject;

namespace {

const char* eventName(QuestEvent::Kind k) {
  switch (k) {
    case QuestEvent::Kind::HandedOut:
      return "handed_out";
    case QuestEvent::Kind::Counted:
      return "counted";
    case QuestEvent::Kind::Finished:
      return "finished";
    case QuestEvent::Kind::Claimed:
      return "claimed";
    case QuestEvent::Kind::RanOut:
      return "run_out";
  }
  return "";
}

// One log line per quest event. A hand-out records the base reward and the
// level it was multiplied by, so a claim's "paid" can be checked against them.
void logQuestEvent(GameLog& log, const platform::Scene& scene, const QuestManager& qm, const PlayerScript* ps,
                   const QuestEvent& e) {
  if (!log.enabled()) return;
  const Quest& q = e.quest;
  nlohmann::ordered_json j;
  j["quest"] = eventName(e.kind);
  j["slot"] = e.slot;
  j["key"] = q.current_quest;
  switch (e.kind) {
    case QuestEvent::Kind::HandedOut: {
      const QuestType* t = qm.find(q.current_quest);
      j["needed"] = q.needed;
      j["minutes"] = q.minutes_for_this_quest;
      j["base"] = t ? t->reward : 0;
      j["level"] = ps ? ps->level : 0;
      j["reward"] = q.reward;
      break;
    }
    case QuestEvent::Kind::Counted:
    case QuestEvent::Kind::RanOut:
      j["current"] = q.current;
      j["needed"] = q.needed;
      break;
    case QuestEvent::Kind::Finished:
      break;
    case QuestEvent::Kind::Claimed:
      j["paid"] = e.paid;
      j["cash"] = ps ? ps->cash : 0;
      if (ps && ps->stakeInFlight != 0) j["stake_in_flight"] = ps->stakeInFlight;  // claimed while a spin runs
      break;
  }
  j["time"] = std::round(scene.loop().frameTime() * 1000.0) / 1000.0;
  log.write(j.dump());
}

// One slot: a row of the window with its five labels and its claim button.
Quest& buildSlot(SceneObject& window, int i, QuestManager& qm) {
  const std::string n = "Quest " + std::to_string(i);
  SceneObject& row = rect(window, n, kTop, {0, -230 - 215.0f * float(i)}, {1400, 195});
  auto& back = row.addComponent<platform::UIImage>();
  back.picture = box("quest slot", rgb(0x2a1c4a, 0.95f), 0.18f);
  back.raycastTarget = false;
  Quest& q = row.addComponent<Quest>();
  q.wording = [](const std::string& english) -> const std::string& { return words::data(english); };
  q.questmanager = &qm;

  image(row, n + " Icon", kLeft, {80, 0}, {110, 110}, glyph("quest icon", "📜"));
  q.quest_name_UI = &label(row, n + " Title", kLeft, {510, 42}, {700, 64}, "", 48, rgb(0xffd23f), true,
                           platform::TextAlign::Left);
  q.quest_descr_UI = &label(row, n + " Description", kLeft, {510, -36}, {700, 46}, "", 28, rgb(0xe8dcff),
                            false, platform::TextAlign::Left);
  q.quest_progress_UI =
      &label(row, n + " Progress", kLeft, {960, 40}, {190, 66}, "0/0", 54, rgb(0xffffff), true);
  image(row, n + " Clock", kLeft, {905, -40}, {46, 46}, glyph("quest clock", "⏱️"));
  q.quest_time_UI = &label(row, n + " Time", kLeft, {995, -40}, {130, 50}, "", 36, rgb(0x9fe6ff), true,
                           platform::TextAlign::Left);
  image(row, n + " Coin", kLeft, {1090, 42}, {54, 54}, glyph("coin", "🪙"));
  q.quest_reward_UI = &label(row, n + " Reward", kLeft, {1215, 42}, {180, 60}, "0", 42, rgb(0xffd23f), true,
                             platform::TextAlign::Left);
  // Rewards grow with the player's level, and counts with the game data:
  // both shrink to their places rather than run into the clock or the claim.
  q.quest_reward_UI->shrinkToFit = true;
  q.quest_progress_UI->shrinkToFit = true;
  auto& claim =
      button(row, "Claim Quest " + std::to_string(i), kLeft, {1200, -44}, {230, 82},
             badge("claim", words::text("button.claim"), rgb(0x1fb954), rgb(0xffffff), 0.45f), [&qm, i] { qm.ClaimReward(i); });
  q.claim_button = &claim.object();
  claim.object().setActive(false);
  return q;
}

// A notification: a pill with an icon and a caption, deaf to the pointer.
SceneObject& notification(SceneObject& canvas, const std::string& name, float y, const std::string& emoji,
                          const std::string& caption, unsigned fill) {
  SceneObject& pill = rect(canvas, name, {0, 0}, {400, y}, {460, 92});
  auto& img = pill.addComponent<platform::UIImage>();
  img.picture = box(name, rgb(fill, 0.95f), 0.45f);
  img.raycastTarget = false;
  image(pill, name + " Icon", kLeft, {62, 0}, {78, 78}, glyph(name + " icon", emoji));
  // A longer caption (another language's) is drawn smaller rather than past the pill.
  label(pill, name + " Text", kCentre, {42, 0}, {350, 70}, caption, 40, rgb(0xffffff), true).shrinkToFit = true;
  pill.setActive(false);
  return pill;
}

}  // namespace

void buildQuestPanel(platform::Scene& scene, const GameData& data, GameScene& game) {
  SceneObject& panel = onPanelLayer(scene.createObject("Quest Panel"));
  auto& canvas = panel.addComponent<platform::Canvas>();
  auto& qm = panel.addComponent<QuestManager>();
  qm.playerscript = game.player;
  qm.audioManager = game.audio;
  qm.catalogue = data.quests;
  // A machine is open from the player level of its first stake tier, and
  // so is the one being played (a run started on it by name).
  qm.machineOpen = [required = data.menu.requiredLv, wallet = game.player,
                    machines = game.machines](const std::string& machine) {
    for (const MachineScript* m : machines)
      if (m->machine_name == machine && m->object().activeInHierarchy()) return true;
    auto it = required.find(machine);
    return it == required.end() || it->second.empty() || !wallet || int64_t(wallet->level) >= it->second.front();
  };
  game.quests = &qm;

  // The dim takes the pointer, so nothing behind the open panel is pressed.
  image(panel, "Quest Panel Dim", kCentre, {0, 0}, {1920, 1080}, box("dim", rgb(0x000000, 0.6f), 0))
      .raycastTarget = true;
  SceneObject& window = rect(panel, "Quest Window", kCentre, {0, -30}, {1500, 860});
  auto& windowBack = window.addComponent<platform::UIImage>();
  windowBack.picture = box("quest window", rgb(0x123d6b, 0.97f), 0.08f);
  windowBack.raycastTarget = false;
  qm.popup = &window.addComponent<PopUp_Script>();
  label(window, "Quest Window Title", kTop, {0, -85}, {900, 100}, words::text("quests.title"), 80, rgb(0xffd23f), true);
  platform::UIButton& close = button(window, "Close Quests", kTopRight, {-75, -75}, {100, 100},
                                    badge("close", "X", rgb(0xd7263d), rgb(0xffffff), 0.5f), [&qm] { qm.HideQuests(); });
  // Open while the panel's canvas is drawn; each slot's claim has its own button.
  scene.modals().add({&window, &close, nullptr});
  for (int i = 0; i < QuestManager::kSlots; ++i) qm.quest[std::size_t(i)] = &buildSlot(window, i, qm);
  canvas.setEnabled(false);  // closed at start

  // Over the screens, under every panel: a quest handed out while the
  // paytable or a reward window is open does not cover it.
  SceneObject& notes = onLayer(scene.createObject("Quest Notifications"), kNoticeLayer);
  notes.addComponent<platform::Canvas>();
  qm.new_quest_notification =
      &notification(notes, "New Quest Notification", 932, "📜", words::text("quests.new"), 0x3d2f8c);
  qm.win_quest_notification =
      &notification(notes, "Quest Finished Notification", 830, "🏆", words::text("quests.done"), 0x1b8a4a);

  for (MachineScript* m : game.machines) {
    m->questManager = &qm;
    if (m->openQuestWindow) m->openQuestWindow->onClick = [&qm] { qm.ShowQuests(); };
  }
  // The prize wheel's screen has a quest button too.
  if (auto* wheel = scene.findObjectOfType<LotteryMachineWheel>(); wheel && wheel->openQuestWindow)
    wheel->openQuestWindow->onClick = [&qm] { qm.ShowQuests(); };

  GameLog* log = game.log;
  const PlayerScript* ps = game.player;
  qm.observer = [log, &scene, &qm, ps](const QuestEvent& e) {
    if (log) logQuestEvent(*log, scene, qm, ps, e);
  };
}
