#include "app/game/game_scene.h"

#include <cassert>
#include <iterator>
#include <utility>

#include "app/game/bonus_log.h"
#include "app/game/game_record.h"
#include "app/game/machine_screen.h"
#include "app/game/scene_kit.h"
#include "app/game/screens/chests_screen.h"
#include "app/game/screens/guide_panel.h"
#include "app/game/screens/lottery_screen.h"
#include "app/game/screens/menu_screen.h"
#include "app/game/screens/options_screen.h"
#include "app/game/screens/out_of_cash_panel.h"
#include "app/game/screens/reward_overlay.h"
#include "app/game/screens/quest_panel.h"
#include "app/game/screens/shop_screen.h"
#include "app/game/screens/social_panel.h"
#include "app/game/screens/wheel_screen.h"
#include "audio/audio_manager.h"
#include "audio/music_player.h"
#include "audio/sound_synth.h"
#include "bonus/lottery_machine.h"
#include "bonus/lottery_machine_wheel.h"
#include "bonus/video_ad.h"
#include "effects/click_to_skip.h"
#include "effects/pop_up_script.h"
#include "effects/reason_bubble.h"
#include "effects/rotate_pulse_ui.h"
#include "machine/auto_spin.h"
#include "machine/machine_script.h"
#include "platform/modal_panels.h"
#include "platform/ui_event_system.h"
#include "player/free_gift.h"
#include "player/game_settings.h"
#include "player/player_script.h"
#include "quests/quest_manager.h"
#include "ui/first_visit_guide.h"
#include "ui/keyboard_shortcuts.h"
#include "ui/scene_script.h"
#include "ui/social_script.h"
#include "ui/words.h"

using namespace kit;
using platform::SceneObject;

namespace {

void buildWallet(platform::Scene& scene, const GameData& data, GameScene& game) {
  SceneObject& pd = scene.createObject("Player Data");
  auto& ps = pd.addComponent<PlayerScript>();
  ps.cash = data.wallet.cash;
  ps.diamonds = data.wallet.diamonds;
  ps.loteryTickets = data.wallet.loteryTickets;
  ps.level = data.wallet.level;
  ps.audiomanager = game.audio;
  game.player = &ps;
}

// The free gift on its timer; each collection is a log line and a pop-up.
void buildGift(platform::Scene& scene, const GameData& data, GameScene& game) {
  SceneObject& obj = scene.createObject("Free Gift");
  auto& gift = obj.addComponent<FreeGift>();
  gift.player = game.player;
  gift.audiomanager = game.audio;
  gift.intervalSeconds = data.gift.intervalSeconds;
  gift.amount = data.gift.amount;
  game.gift = &gift;
}

// The top bar (cash, diamonds, level and experience) and the new-level
// window, over every screen.
void buildHud(platform::Scene& scene, const GameData& data, GameScene& game) {
  PlayerScript& ps = *game.player;
  SceneObject& hud = scene.createObject("HUD");
  hud.addComponent<platform::Canvas>();
  image(hud, "Top Bar", kTop, {0, -50}, {1920, 100}, box("top bar", rgb(0x000000, 0.55f), 0));

  auto& coin = image(hud, "Coin", kTopLeft, {70, -50}, {80, 80}, glyph("coin", "🪙"));
  auto& pulse = coin.object().addComponent<RotatePulseUI>();
  pulse.setEnabled(false);
  ps.coin_pulse = &pulse;
  ps.cash_text = &label(hud, "Cash", kTopLeft, {360, -50}, {420, 70}, "0", 50, rgb(0xffd23f), true, platform::TextAlign::Left);
  ps.cash_text->shrinkToFit = true;

  image(hud, "Diamond", kTopLeft, {630, -50}, {70, 70}, glyph("diamond", "💎"));
  ps.diamonds_text = &label(hud, "Diamonds", kTopLeft, {790, -50}, {240, 70}, "0", 50, rgb(0x9fe6ff), true, platform::TextAlign::Left);
  ps.diamonds_text->shrinkToFit = true;

  // The level inside its star, large enough to read: up to two digits at
  // full size, more shrink to the star's body (the star's centre of mass
  // lies a little below the middle of its picture).
  image(hud, "Level Star", kTopLeft, {965, -50}, {98, 98}, glyph("level star", "⭐"));
  ps.level_text = &label(hud, "Level", kTopLeft, {965, -56}, {60, 44}, "1", 42, rgb(0x3a1a00), true);
  ps.level_text->shrinkToFit = true;
  SceneObject& bar = rect(hud, "Experience Bar", kTopLeft, {1180, -50}, {320, 34});
  ps.exp_bar = &bar.addComponent<platform::UIScrollBar>();
  ps.setBarFill(data.wallet.expBarSize);

  // Over the whole top bar, shown while a big-win window dims the screen below.
  game.topBarDim = &image(hud, "Top Bar Dim", kTop, {0, -50}, {1920, 100}, box("dim", rgb(0x000000, 0.62f), 0)).object();
  game.topBarDim->setActive(false);

  // The new-level window, opened by the machine when it is idle.
  SceneObject& window = onPanelLayer(rect(hud, "New Level Window", kCentre, {0, 0}, {1920, 1080}));
  window.addComponent<platform::UIImage>().picture = box("dim", rgb(0x000000, 0.6f), 0);
  SceneObject& panel = rect(window, "New Level Panel", kCentre, {0, 0}, {820, 560});
  panel.addComponent<platform::UIImage>().picture = box("new level panel", rgb(0x123d6b), 0.12f);
  panel.getComponent<platform::UIImage>()->raycastTarget = false;
  image(panel, "New Level Icon", kTop, {0, -90}, {130, 130}, glyph("new level icon", "🎉"));
  ps.levelTitle = [](uint32_t level) { return words::text("level", {{"level", words::amount(level)}}); };
  ps.new_level_text = &label(panel, "New Level Title", kCentre, {0, 70}, {760, 100}, words::text("level", {{"level", "1"}}), 84, rgb(0xffd23f), true);
  label(panel, "New Level Caption", kCentre, {0, -20}, {760, 50}, words::text("level.reward"), 36, rgb(0xd6e8ff), true);
  ps.new_level_reward = &label(panel, "New Level Reward", kCentre, {0, -90}, {760, 90}, "0", 72, rgb(0xffffff), true);
  ps.new_level_reward->shrinkToFit = true;
  platform::UIButton& claim = button(panel, "Claim", kBottom, {0, 80}, {300, 110},
                                    badge("claim", words::text("button.claim"), rgb(0x1fb954), rgb(0xffffff), 0.45f),
                                    [&ps] { ps.ClaimLevelReward(); });
  // The window's one way out pays its reward, whether clicked, Entered or Escaped.
  scene.modals().add({&window, &claim, &claim});
  game.newLevelPopup = &panel.addComponent<PopUp_Script>();
  ps.new_level_window = &window;
  window.setActive(false);
}

// Every machine's autoplay.
std::vector<AutoSpin*> autoplaysOf(platform::Scene& scene) {
  std::vector<AutoSpin*> all;
  platform::Scene::visit(scene.root(), [&](SceneObject& o) {
    if (auto* a = o.getComponent<AutoSpin>()) all.push_back(a);
    return true;
  });
  return all;
}

// The player's options and what reads them: the keys, the click that skips,
// quick spin's stop timers and the house adverts' cards.
void buildSettings(platform::Scene& scene, const GameData& data, const GameSceneOptions& options, GameScene& game) {
  SceneObject& obj = scene.createObject("Settings");
  auto& settings = obj.addComponent<GameSettings>();
  settings.defaults.volume = data.options.volume;
  settings.audio = game.audio;
  settings.music = game.music;
  settings.muteThisRun = options.mute;
  game.settings = &settings;

  std::vector<MachineScript*> machines = game.machines;
  auto current = [machines]() -> MachineScript* {
    for (MachineScript* m : machines)
      if (m->object().activeInHierarchy()) return m;
    return nullptr;
  };
  if (MusicPlayer* music = game.music) {
    // The menu's track, or the machine's last shown (the lottery, the shop
    // and the other screens keep the track they opened over).
    music->track = [nav = game.sceneScript, machines] {
      int32_t at = nav ? nav->last_scene_number : 0;
      if (nav && (at < 0 || at > int32_t(machines.size()))) at = nav->last_menu_or_machine_index;
      return musicFor(at >= 1 && at <= int32_t(machines.size()) ? machines[std::size_t(at - 1)]->machine_name
                                                               : std::string("menu"));
    };
    music->ducked = [current] {
      MachineScript* m = current();
      return m && m->bigWinShowing();
    };
  }
  auto& keys = obj.addComponent<KeyboardShortcuts>();
  keys.currentMachine = current;
  keys.autoButton = [current, autoSpins = autoplaysOf(scene)]() -> platform::UIButton* {
    MachineScript* m = current();
    for (AutoSpin* a : autoSpins)
      if (m && a->machine == m) return a->button;
    return nullptr;
  };
  keys.settings = &settings;
  // M and F11 answer on every screen, over a panel too (the options hold the
  // fullscreen switch).
  scene.modals().setKeysForEveryScreen(KeyboardShortcuts::everyScreenKeys());
  // What M did, for a moment, at the top right under the bar.
  SceneObject& signs = onPanelLayer(scene.createObject("Sound Signs"));
  signs.addComponent<platform::Canvas>();
  keys.soundOnSign = &image(signs, "Sound On Sign", kTopRight, {-90, -170}, {110, 110}, glyph("sound on", "🔊")).object();
  keys.soundOffSign = &image(signs, "Sound Off Sign", kTopRight, {-90, -170}, {110, 110}, glyph("sound off", "🔇")).object();
  keys.soundOnSign->setActive(false);
  keys.soundOffSign->setActive(false);
  auto& skip = obj.addComponent<ClickToSkip>();
  skip.wanted = [s = &settings] { return s->values().skipAnimations; };
  skip.skip = [current] {
    if (MachineScript* m = current()) m->SkipOnClick();
  };

  const OptionsData quick = data.options;
  settings.applied = [machines, quick, numbers = game.lineNumbers](const SettingsValues& v) {
    for (MachineScript* m : machines) {
      m->firstStopSeconds = v.quickSpin ? quick.quickFirstStopSeconds : 1.0f;
      m->stopStepSeconds = v.quickSpin ? quick.quickStopStepSeconds : 0.7f;
    }
    for (SceneObject* n : numbers) n->setActive(v.lineNumbers);
  };
  settings.Begin();
}

// The bubble that says why a pressed button cannot be used, on a canvas of
// its own that comes last in the scene on the panel layer, so it stands over
// every screen and panel. Every button's refusal goes to it.
void buildReasonBubble(platform::Scene& scene, const GameData& data) {
  SceneObject& layer = onPanelLayer(scene.createObject("Reason Layer"));
  layer.addComponent<platform::Canvas>();
  SceneObject& o = rect(layer, "Reason Bubble", {0, 0}, {960, 540}, {560, 84});
  auto& back = o.addComponent<platform::UIImage>();
  back.picture = box("reason bubble", rgb(0x2a1140, 0.96f), 0.45f);
  back.raycastTarget = false;
  image(o, "Reason Bubble Rim", kCentre, {0, 0}, {560, 84}, frame("reason bubble rim", rgb(0xffd23f), 0.45f, 0.05f));
  auto& bubble = o.addComponent<ReasonBubble>();
  bubble.seconds = data.options.reasonBubbleSeconds;
  bubble.text = &label(o, "Reason Bubble Text", kCentre, {0, 2}, {520, 64}, "", 38, rgb(0xffffff), true);
  bubble.text->shrinkToFit = true;
  o.setActive(false);
  scene.ui().refused = [&bubble](const platform::UIButton& b) { bubble.show(b); };
}

// The house adverts show the game's own machines, one after another.
platform::AdSettings houseAdverts(const GameData& data, const VideoAd& ads) {
  platform::AdSettings s = data.adverts;
  for (const MachineData& m : data.machines) {
    platform::AdCard card;
    card.title = m.title;
    card.subtitle = m.subtitle;
    auto it = data.symbols.find(m.poster);
    if (it != data.symbols.end()) card.picture = it->second;
    card.background = m.background;
    card.accent = m.frame;
    s.cards.push_back(card);
  }
  s.rewardedPlacement = ads.rewarded_video;
  s.rewardedCaption = words::data(data.rewardedCaption);
  return s;
}

// What the adverts and the gift tell the log and the player, and when a
// plain video may cover the game.
void connectRewards(platform::Scene& scene, GameScene& game) {
  // The scene's objects outlive the GameScene value: the handlers hold the
  // pointers they need, not the value.
  game.gift->onCollected = [log = game.log, pop = game.rewards, wallet = game.player](uint64_t paid) {
    if (log->enabled()) log->write(giftLine(paid, *wallet));
    showCash(pop, *wallet, paid, words::text("reward.free_gift"), nullptr);  // the gift plays its own cheer
  };
  game.adverts->onOutcome = [log = game.log, pop = game.rewards, wallet = game.player](const VideoAd::Outcome& o) {
    if (log->enabled()) log->write(advertLine(o.kind, o.placement, o.watched, o.paid, *wallet));
    if (o.paid > 0)
      showDiamonds(pop, *wallet, o.paid);
    else if (std::string(o.kind) == "rewarded")
      showNotice(pop, words::text("reward.watch"));
  };
  game.adverts->interruptible = [machines = game.machines, autoplays = autoplaysOf(scene), lottery = scene.findObjectOfType<LotteryMachine>(),
                                 wheel = scene.findObjectOfType<LotteryMachineWheel>()] {
    for (MachineScript* m : machines)
      if (m->inPlay()) return false;
    for (AutoSpin* a : autoplays)
      if (a->running()) return false;
    if (lottery && lottery->isSpining) return false;
    return !(wheel && wheel->LotteryWheel_IsSpinning);
  };
}

}  // namespace

MachineScript* GameScene::machine(const std::string& name) const {
  for (MachineScript* m : machines)
    if (m->machine_name == name) return m;
  return nullptr;
}

MachineScript* GameScene::current() const {
  for (MachineScript* m : machines)
    if (m->object().activeInHierarchy()) return m;
  return nullptr;
}

ScreenNumbers ScreenNumbers::after(std::size_t machines) {
  const int32_t n = int32_t(machines);
  return {n + 1, n + 2, n + 3, n + 4, n + 5};
}

bool isOtherScreen(const std::string& name) {
  if (name == kMenuScreen) return true;
  for (const char* other : kScreensAfterMachines)
    if (name == other) return true;
  return false;
}

std::vector<std::string> screenNames(const GameData& data) {
  std::vector<std::string> names = {kMenuScreen};
  for (const MachineData& m : data.machines) names.push_back(m.machine_name);
  for (const char* other : kScreensAfterMachines) names.push_back(other);
  return names;
}

int32_t GameScene::screenNumber(const std::string& name) const {
  if (name == kMenuScreen) return 0;
  for (std::size_t i = 0; i < machines.size(); ++i)
    if (name == machines[i]->machine_name) return int32_t(i + 1);
  const ScreenNumbers& s = screens;
  const std::pair<const char*, int32_t> others[] = {
      {"lottery", s.lottery}, {"options", s.options}, {"wheel", s.wheel}, {"chests", s.chests}, {"shop", s.shop}};
  for (const auto& [other, number] : others)
    if (name == other) return number;
  return -1;
}

GameScene buildGameScene(platform::Scene& scene, const GameData& data, const GameSceneOptions& options) {
  GameScene game;
  game.scene = &scene;
  game.screens = ScreenNumbers::after(data.machines.size());
  static GameLog noLog;  // drops every line: its stream is never set
  game.log = options.log ? options.log : &noLog;

  SceneObject& audioObj = scene.createObject("Audio");
  auto& audio = audioObj.addComponent<AudioManager>();
  audio.sounds =
      buildGameSounds(data.soundVolumes, options.playsSound ? SoundSamples::Synthesised : SoundSamples::NamesOnly);
  game.audio = &audio;
  // The music's own player; its tracks are made only once the run can play them (makeTrack).
  game.music = &audioObj.addComponent<MusicPlayer>();

  SceneObject& adsObj = scene.createObject("Adverts");
  auto& ads = adsObj.addComponent<VideoAd>();
  ads.store_id = data.store_id;
  scene.ads().setSettings(houseAdverts(data, ads));
  game.adverts = &ads;

  buildWallet(scene, data, game);
  ads.playerScript = game.player;
  ads.rewardedCooldownSeconds = data.rewardedCooldownSeconds;
  buildGift(scene, data, game);


  SceneObject& nav = scene.createObject("Navigation");
  game.navigation = &nav;
  SceneScript& sceneScript = nav.addComponent<SceneScript>();
  game.sceneScript = &sceneScript;
  sceneScript.playerScript = game.player;
  sceneScript.audiomanager = game.audio;
  for (int32_t i = 0; i <= int32_t(data.machines.size()); ++i) sceneScript.menu_and_machines_indexs.push_back(i);
  sceneScript.options_screen = game.screens.options;
  sceneScript.shop_screen = game.screens.shop;
  SceneObject& menu = nav.addChild("Screen menu");

  // The HUD comes after the navigation in scene order, so it draws over the
  // screens; it is built first because the machines share its new-level popup.
  buildHud(scene, data, game);
  buildRewardOverlay(scene, data, game);
  for (const MachineData& m : data.machines) {
    MachineScript& ms = buildMachineScreen(nav, data, m, game);
    ms.ustawPoziomMaszyny(1);
    game.machines.push_back(&ms);
    SocialScript& social = buildSocialPanel(*ms.object().parent(), data, game, ms);
    ms.onSpinOrStake = [s = &social] { s->MessageOptionsHide(); };
    game.social.push_back(&social);
  }
  // The menu shows the machines' stakes, so it is filled once they exist.
  buildMenuScreen(menu, data, game);
  buildSettings(scene, data, options, game);
  // The other screens follow the machines, in the order of ScreenNumbers.
  struct Extra {
    const char* name;
    void (*build)(SceneObject&, const GameData&, GameScene&);
  };
  const Extra extras[] = {{"Screen lottery", buildLotteryScreen},
                          {"Screen options", buildOptionsScreen},
                          {"Screen wheel", buildWheelScreen},
                          {"Screen chests", buildChestsScreen},
                          {"Screen shop", buildShopScreen}};
  for (const Extra& e : extras) {
    SceneObject& screen = nav.addChild(e.name);
    e.build(screen, data, game);
    // Behind whatever the screen shows, so no screen opens onto bare black.
    SceneObject& backdrop = screen.addChild("Backdrop");
    sprite(backdrop, "Backdrop", {0, 0, 0}, {17.8f, 10}, box(std::string("backdrop ") + e.name, rgb(0x1b0b2e), 0), -10);
  }
  buildQuestPanel(scene, data, game);
  buildMachineUnlock(scene, data, game);
  buildOutOfCashPanel(scene, data, game);
  connectRewards(scene, game);
  FirstVisitGuide& guide = buildGuidePanel(scene, game);
  game.guide = &guide;
  if (options.offerGuide) guide.ShowIfNew();
  buildReasonBubble(scene, data);

  // Last, so that it reads its file once the wallet has read the save.
  if (options.keepRecord) {
    auto& record = scene.createObject("Record").addComponent<GameRecord>();
    record.machines = game.machines;
    record.player = game.player;
    record.navigation = game.sceneScript;
    record.gift = game.gift;
    record.log = game.log;
    game.record = &record;
  }

  int32_t start = game.screenNumber(options.startScreen);
  assert(start >= 0 && std::size_t(start) < nav.childCount() && "unknown start screen");
  if (start < 0 || std::size_t(start) >= nav.childCount()) start = 0;
  for (std::size_t i = 0; i < nav.childCount(); ++i) nav.child(i).setActive(int32_t(i) == start);
  sceneScript.last_scene_number = start;
  return game;
}
