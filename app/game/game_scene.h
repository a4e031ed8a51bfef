// The game's scene: the sound player, the adverts, the "Player Data" wallet
// with its top bar and new-level window, the quest slots, the social panel and
// the navigation object whose children are the screens (0 the menu, 1 to n
// the game data's n machines, then the other screens).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/game/game_data.h"
#include "app/game/game_log.h"
#include "platform/scene.h"
#include "platform/ui.h"

class AudioManager;
class MusicPlayer;
class MachineScript;
class PlayerScript;
class QuestManager;
class VideoAd;
class SocialScript;
class PopUp_Script;
class SceneScript;
class GameSettings;
class GameRecord;
class LootBoxes;
class FirstVisitGuide;
class FreeGift;
class RewardPopUp;
class OutOfCashPanel;
class MachineUnlock;

// The screens --screen names besides the machines: the menu, before the
// machines, and those after them in screen order. A machine takes its name
// from the game data and may not take one of these.
inline constexpr const char* kMenuScreen = "menu";
inline constexpr const char* kScreensAfterMachines[] = {"lottery", "options", "wheel", "chests", "shop"};
// Whether `name` is one of those screens.
bool isOtherScreen(const std::string& name);
// Every screen's name in screen order, with the game data's machines.
std::vector<std::string> screenNames(const GameData& data);

// The screens that follow the machines, by child index of the navigation
// object: with n machines the lottery is screen n + 1, and so on.
struct ScreenNumbers {
  int32_t lottery = 4, options = 5, wheel = 6, chests = 7, shop = 8;
  // The numbers in a game of `machines` machines.
  static ScreenNumbers after(std::size_t machines);
};

struct GameScene {
  platform::Scene* scene = nullptr;
  AudioManager* audio = nullptr;
  MusicPlayer* music = nullptr;  // the background music (plays once its makeTrack is set)
  VideoAd* adverts = nullptr;
  PlayerScript* player = nullptr;
  LootBoxes* chestCounter = nullptr;  // the first chest counter built: the wallet's (player->lootBoxes)
  QuestManager* quests = nullptr;
  std::vector<SocialScript*> social;  // the social panel of each machine screen, in machine order
  platform::SceneObject* navigation = nullptr;
  SceneScript* sceneScript = nullptr;  // on `navigation`: OpenScene, BackToLastScene
  std::vector<MachineScript*> machines;  // in screen order: screen i+1 is machines[i]
  ScreenNumbers screens;                 // the screens after the machines
  PopUp_Script* newLevelPopup = nullptr;
  GameLog* log = nullptr;  // the run's spin log; never null once the scene is built
  GameSettings* settings = nullptr;                  // the player's options (settings.json)
  GameRecord* record = nullptr;                      // what the player owns or is owed, kept between runs; may be null
  platform::SceneObject* topBarDim = nullptr;        // dims the top bar under the big-win window
  std::vector<platform::SceneObject*> paytables;     // each machine's paytable overlay, in machine order
  std::vector<platform::SceneObject*> lineNumbers;   // the paylines' number badges, shown by the setting
  FirstVisitGuide* guide = nullptr;                  // the first visit's guide, over everything but the reason bubble
  FreeGift* gift = nullptr;             // the free gift on its timer
  RewardPopUp* rewards = nullptr;       // the pop-up that shows each prize paid
  OutOfCashPanel* outOfCash = nullptr;  // opened when a spin is refused for lack of cash
  MachineUnlock* unlock = nullptr;      // "NEW MACHINE UNLOCKED"

  MachineScript* machine(const std::string& name) const;
  // The screen number of "menu", a machine's name, "lottery", "options",
  // "wheel", "chests" or "shop"; or -1.
  int32_t screenNumber(const std::string& name) const;
  // The machine whose screen is up, or null.
  MachineScript* current() const;
};

struct GameSceneOptions {
  std::string startScreen = "menu";  // a name screenNumber() knows
  GameLog* log = nullptr;  // the run's spin log, owned by the caller; none when null
  // False for a run that cannot play sound (headless, muted): the sound table
  // then names its clips without synthesising them.
  bool playsSound = true;
  bool mute = false;       // no sound this run, whatever the settings file says
  // Keep the game's record (read at start, written with every change that
  // matters). Off for a replay, which plays what was recorded whatever the
  // record holds now, and leaves it as it is: its wallet writes the save
  // file alone, and its gift is not kept.
  bool keepRecord = true;
  // Opens the first visit's guide if the settings say it was not seen yet. Off
  // for headless runs, replays and tests, which start as if it had been seen.
  bool offerGuide = false;
};

// Builds the whole scene into `scene` from the game data. The screen named by
// `options.startScreen` is the only one active at start.
GameScene buildGameScene(platform::Scene& scene, const GameData& data, const GameSceneOptions& options = {});
