// reelside: reads the command line, loads the game data, builds the scene,
// picks the window or the headless runner and runs until the game quits.
#include <csignal>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/game/app_options.h"
#include "app/game/autoplay.h"
#include "app/game/bonus_autoplay.h"
#include "app/game/export_sounds.h"
#include "app/game/game_data.h"
#include "app/game/game_scene.h"
#include "app/game/game_record.h"
#include "app/game/replay_file.h"
#include "app/game/spin_log_writer.h"
#include "audio/audio_manager.h"
#include "audio/music_player.h"
#include "audio/sound_synth.h"
#include "bonus/loot_boxes.h"
#include "machine/machine_script.h"
#include "platform/app_runner.h"
#include "platform/input_recording.h"
#include "platform/log_file.h"
#include "platform/scene.h"
#include "platform/sdl/sdl_backend.h"
#include "player/game_settings.h"
#include "player/player_script.h"

namespace {

volatile std::sig_atomic_t gStop = 0;
extern "C" void onStopSignal(int) { gStop = 1; }

// The spin log failed (a full disk, a device that takes nothing): say so, as
// a log cut short or never written must not pass for a good run.
int spinLogFailed(const std::string& file, int err) {
  std::fprintf(stderr, "reelside: --spin-log: cannot write %s: %s\n", file.c_str(),
               err ? std::strerror(err) : "write error");
  return 1;
}

// The window's sounds are synthesised once the first frame is on screen, one
// per frame (a few milliseconds each, within a frame's spare time), so the
// window does not wait for them. A sound asked for before its turn is made
// there and then (AudioManager::makeClip).
class SoundsAfterFirstFrame : public platform::FrameHooks {
 public:
  SoundsAfterFirstFrame(platform::FrameHooks& inner, AudioManager& audio, MusicPlayer* music)
      : inner_(inner), audio_(audio), music_(music) {}
  void readInput(platform::Input& input) override {
    inner_.readInput(input);
    if (!firstFrameDone_) {
      firstFrameDone_ = true;
      return;
    }
    // The music's first track is made in the frame after the first, each
    // other one when first played.
    if (music_ && !music_->makeTrack) music_->makeTrack = synthesiseMusic;
    if (next_ < audio_.sounds.size()) audio_.prepare(next_++);
  }
  void draw(platform::Scene& scene) override { inner_.draw(scene); }

 private:
  platform::FrameHooks& inner_;
  AudioManager& audio_;
  MusicPlayer* music_;
  bool firstFrameDone_ = false;
  std::size_t next_ = 0;
};

// --tickets, --diamonds and --chests set this run's wallet (tickets and
// diamonds are saved with it, chests never are).
void applyBonusWallet(const AppOptions& options, GameScene& game) {
  PlayerScript& w = *game.player;
  if (options.tickets) w.loteryTickets = *options.tickets;
  if (options.diamonds) w.diamonds = *options.diamonds;
  if (options.tickets || options.diamonds) w.CashUpdate();
  if (options.chests) {
    w.boxes = int32_t(*options.chests);
    if (w.lootBoxes) w.lootBoxes->AddBoxes(0);  // shows the count
  }
}

int run(const AppOptions& given, const std::string& dataDir, const GameData& data, const ReplayFile* replay) {
  // Ctrl-C and SIGTERM end a run at the end of a frame, so the wallet is
  // saved on the way out. Set before the window opens, which then keeps them.
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  AppOptions options = given;
  if (replay) {
    // The start flags of the recording; parsed like the command line.
    ParsedCommandLine start = parseCommandLine(replay->flags);
    if (!start.run || start.options.headless || !start.options.replay.empty()) {
      std::fprintf(stderr, "reelside: --replay %s: line 1: flags: %s\n", given.replay.c_str(),
                   start.error.empty() ? "only --machine, --screen and --cash may stand here" : start.error.c_str());
      return 2;
    }
    options.machine = start.options.machine;
    options.screen = start.options.screen;
    options.cash = start.options.cash;
  }
  // The run's logs are plain files: a device, FIFO or socket named here (or
  // a link to one) is left as it is, and the run does not start.
  for (const auto& [flag, file] : {std::pair{"--spin-log", &options.spinLog}, std::pair{"--record", &options.record}}) {
    if (file->empty()) continue;
    if (std::string why = platform::whyNotAPlainFile(*file); !why.empty()) {
      std::fprintf(stderr, "reelside: %s: %s\n", flag, why.c_str());
      return 1;
    }
  }
  // The spin log is written by the app's file writer behind the saves: it
  // outlives the app services, whose writer appends to it until it ends.
  platform::LogFile spinLog;
  auto app = std::make_shared<platform::AppServices>(dataDir);
  // Saves are written off the frame loop, so a slow disk never stalls a frame.
  app->setFileWriter(platform::makeBackgroundFileWriter());
  // Two copies on one data directory would overwrite each other's saves. A
  // directory that cannot be made, opened or used ends the start here, in one
  // line, before anything reads or writes in it.
  if (std::string why = app->lockDataDir(); !why.empty()) {
    std::fprintf(stderr, "reelside: %s\n", why.c_str());
    return 2;
  }
  uint64_t seed = replay && replay->seed ? *replay->seed
                  : options.seed         ? *options.seed
                  : options.headless || replay ? 1
                                               : platform::Random::systemSeed();
  platform::Scene scene(seed, app);
  // Real time (the free gift's timer) runs on the simulated clock wherever
  // play does, so the same run pays the same gifts.
  if (options.headless || replay) scene.simulateWallClock();
  GameSceneOptions sceneOptions;
  // The game opens on the menu; autoplay plays the game data's first machine
  // unless told otherwise.
  // A player's start opens the screen shown last, the menu the first time.
  const std::string lastScreen =
      options.screen.empty() && options.machine.empty() && !options.autoplay && !replay && options.bonus.empty()
          ? GameRecord::lastScreen(*app, data)
          : "";
  sceneOptions.startScreen = !options.screen.empty()    ? options.screen
                             : !options.machine.empty() ? options.machine
                             : options.autoplay         ? data.machines.front().machine_name
                             : !lastScreen.empty()      ? lastScreen
                                                        : "menu";
  sceneOptions.mute = options.mute;
  sceneOptions.keepRecord = !replay;
  sceneOptions.offerGuide = offersGuide(options);
  GameLog gameLog;
  sceneOptions.log = &gameLog;
  // A window that plays sound makes its sounds after the first frame (see
  // SoundsAfterFirstFrame); the scene starts with their names.
  const bool soundsLater = !options.headless && !options.mute;
  sceneOptions.playsSound = false;
  // Every text is the language's from the first frame on: the options'
  // choice, else the first shipped one that --language or the system asks for.
  speakRunLanguage(*app, options);
  GameScene game = buildGameScene(scene, data, sceneOptions);
  MachineScript* machine = game.current();
  if (replay) {
    if (std::string why = checkReplayPresses(*replay, scene); !why.empty()) {
      std::fprintf(stderr, "reelside: --replay %s: %s\n", given.replay.c_str(), why.c_str());
      return 2;
    }
  }

  // The first frame loads the save; --cash then sets this run's cash. Log
  // lines of that frame (the first quests) wait until the run's line is out.
  std::ostringstream firstFrameLog;
  gameLog.setStream(&firstFrameLog);
  scene.loop().runSimulatedFrame();
  gameLog.setStream(nullptr);
  // What the start sets saves once, with the run's first lines.
  std::optional<PlayerScript::SaveHold> startHold(game.player);
  if (options.cash) {
    game.player->cash = *options.cash;
    game.player->CashUpdate();
  }
  if (replay && replay->wallet) applyWallet(*game.player, *replay->wallet);
  applyBonusWallet(options, game);

  if (!options.spinLog.empty()) {
    if (spinLog.open(options.spinLog) != 0) {
      std::fprintf(stderr, "reelside: --spin-log: cannot write %s\n", options.spinLog.c_str());
      return 1;
    }
    // Every line, the run's and the spins' too, goes behind the save that
    // holds what it tells.
    gameLog.setFile(&spinLog, game.player);
  }
  GameLog* runLog = spinLog.isOpen() ? &gameLog : nullptr;
  std::unique_ptr<Autoplay> autoplay;
  std::unique_ptr<SpinLogWriters> spinWriters;
  std::unique_ptr<BonusAutoplay> bonus;
  if (!options.bonus.empty())
    bonus = std::make_unique<BonusAutoplay>(game, *BonusAutoplay::parse(options.bonus),
                                            int(std::min<uint64_t>(options.autoplay.value_or(1), INT32_MAX)));
  if (options.autoplay && machine && !bonus) {
    autoplay = std::make_unique<Autoplay>(game, *machine, runLog);
    autoplay->setTarget(int(std::min<uint64_t>(*options.autoplay, INT32_MAX)));
    autoplay->setClaimQuests(options.claimQuests);
    autoplay->writeHeader(seed, *data.machine(machine->machine_name));
  } else if (runLog) {
    // A player (or a replay) may play any machine.
    spinWriters = std::make_unique<SpinLogWriters>(game, data, seed, runLog);
  }

  std::ofstream recordFile;
  std::unique_ptr<ReplayWriter> recordWriter;
  if (!options.record.empty()) {
    recordFile.open(options.record, std::ios::binary | std::ios::trunc);
    if (!recordFile) {
      std::fprintf(stderr, "reelside: --record: cannot write %s\n", options.record.c_str());
      return 1;
    }
    recordWriter = std::make_unique<ReplayWriter>(recordFile);
    std::vector<std::string> flags = {"--screen", sceneOptions.startScreen};
    recordWriter->writeHeader(seed, flags, walletOf(*game.player));
  }
  if (runLog) runLog->writeLines(firstFrameLog.str());
  startHold.reset();

  platform::RunOptions run;
  run.frames = options.frames.value_or(0);
  // A replay lasts as long as its file says, unless --frames says otherwise.
  if (replay && !options.frames) run.frames = std::max<uint64_t>(replay->recording.lastFrame(), 2) - 1;
  run.screenshot = options.screenshot;
  if (replay) {
    const double step = 1.0 / scene.loop().targetFrameRate();
    run.frameElapsed = [replay, step](uint64_t frame, double) { return replay->recording.elapsedFor(frame, step); };
  }
  bool autoplayDone = false;
  // A spin log that fails (a full disk) ends the run; the log keeps the
  // reason its write failed with.
  auto spinLogBroken = [&] { return spinLog.failure() != 0; };
  // Autoplay acts before each frame as a player would; the check after a
  // frame is the same call, made once per frame.
  run.stopWhen = [&] {
    if (gStop || spinLogBroken()) return true;
    if (autoplay && autoplay->beforeFrame()) autoplayDone = true;
    if (bonus && bonus->beforeFrame()) autoplayDone = true;
    return spinLogBroken() || autoplayDone;
  };
  // A replay's player or a recorder sits between the loop and the backend.
  auto inputHooks = [&](platform::FrameHooks* backend) -> std::unique_ptr<platform::FrameHooks> {
    if (replay) return std::make_unique<platform::InputPlayer>(scene, backend, replay->recording);
    if (recordWriter)
      return std::make_unique<platform::InputRecorder>(
          scene, backend, [&](uint64_t frame, double elapsed, const std::vector<platform::InputEvent>& events) {
            recordWriter->writeFrame(frame, elapsed, events);
          });
    return nullptr;
  };
  platform::RunResult result;
  if (options.headless) {
    std::unique_ptr<platform::FrameHooks> hooks = inputHooks(nullptr);
    run.hooks = hooks.get();
    result = platform::runHeadless(scene, run);
  } else {
    platform::SdlBackend backend(!options.mute);
    if (std::string why = backend.open("Reelside", 1280, 720); !why.empty()) {
      std::fprintf(stderr, "reelside: %s\n", why.c_str());
      return 1;
    }
    if (std::string why = backend.setIcon(gameDataDir() + "/icon.png"); !why.empty())
      scene.app().log("window: " + why);
    if (const auto& w = game.settings->values().window) backend.place({w->x, w->y, w->w, w->h});
    std::unique_ptr<platform::FrameHooks> hooks = inputHooks(&backend);
    run.hooks = hooks.get();
    std::optional<SoundsAfterFirstFrame> sounds;
    if (soundsLater && game.audio) {
      game.audio->makeClip = synthesiseSound;
      sounds.emplace(hooks ? *hooks : static_cast<platform::FrameHooks&>(backend), *game.audio, game.music);
      run.hooks = &*sounds;
    }
    result = platform::runWindowed(scene, backend, run);
    platform::SdlBackend::Placement p = backend.placement();
    game.settings->setWindow({p.x, p.y, p.w, p.h});
    backend.close();
  }
  // Every way out (Escape, the window closed, a signal, the end of autoplay
  // or of --frames) passes here: a spin under way is finished and paid, the
  // rewards waiting are credited, the wallet and the session are saved, and
  // the run ends only once every write handed over is on the disk.
  finishBeforeQuit(game);
  scene.app().waitUntilWritten();
  if (spinLog.isOpen()) {
    gameLog.setFile(nullptr, nullptr);
    if (int err = spinLog.close()) return spinLogFailed(options.spinLog, err);
  }
  for (MachineScript* m : game.machines) m->setObserver(nullptr);
  if (recordFile.is_open()) {
    recordFile.flush();
    if (!recordFile) {
      std::fprintf(stderr, "reelside: --record: cannot write %s\n", options.record.c_str());
      return 1;
    }
  }
  if (!result.error.empty()) {
    std::fprintf(stderr, "reelside: %s\n", result.error.c_str());
    return 1;
  }
  // A run whose progress did not reach the disk (a full disk at the end)
  // must not pass for a good one.
  if (game.player->lastSaveFailed()) {
    std::fprintf(stderr, "reelside: the game could not be saved: %s\n", game.player->saveFailure.c_str());
    return 1;
  }
  // Moved after the last save was handed over: what the run wrote is in the
  // directory it locked, wherever that is now, and not where it was asked to be.
  if (std::string why = scene.app().dataDirMoved(); !why.empty()) {
    std::fprintf(stderr, "reelside: %s\n", why.c_str());
    return 1;
  }
  if (bonus) std::printf("%s\n", bonus->summary().c_str());
  if (autoplay) {
    if (autoplay->outOfCash())
      std::printf("autoplay: no spin can start any more: cash %llu is below the stake %llu after %d spins\n",
                  static_cast<unsigned long long>(game.player->cash),
                  static_cast<unsigned long long>(machine->getStake()), autoplay->evaluated());
    else
      std::printf("autoplay: %d spins played, cash %llu\n", autoplay->evaluated(),
                  static_cast<unsigned long long>(game.player->cash));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ParsedCommandLine cl = parseCommandLine(argc, argv);
  if (!cl.run) {
    if (!cl.out.empty()) std::fputs(cl.out.c_str(), stdout);
    if (!cl.error.empty()) std::fprintf(stderr, "%s\n", cl.error.c_str());
    return cl.exitCode;
  }
  if (!cl.options.exportSounds.empty()) {
    if (std::string why = exportSounds(cl.options.exportSounds); !why.empty()) {
      std::fprintf(stderr, "reelside: --export-sounds: %s\n", why.c_str());
      return 1;
    }
    return 0;
  }
  std::string dataError;
  std::optional<GameData> data =
      loadGameData(cl.options.gameData.empty() ? defaultGameDataPath() : cl.options.gameData, dataError);
  if (!data) {
    std::fprintf(stderr, "reelside: game data: %s\n", dataError.c_str());
    return 1;
  }
  if (std::string why = checkAgainstGameData(cl.options, *data); !why.empty()) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 2;
  }
  std::optional<ReplayFile> replay;
  if (!cl.options.replay.empty()) {
    // Refused before anything runs: a bad line would play another game.
    std::string why;
    replay = readReplayFile(cl.options.replay, why);
    if (!replay) {
      std::fprintf(stderr, "reelside: --replay %s: %s\n", cl.options.replay.c_str(), why.c_str());
      return 2;
    }
  }
  std::string temporary, why;
  std::optional<std::string> dataDir = chooseDataDir(cl.options, temporary, why);
  if (!dataDir) {
    std::fprintf(stderr, "reelside: %s\n", why.c_str());
    return 1;
  }
  if (dataDir->empty()) {
    // The player's own data directory: without a home there is nowhere to keep
    // the save, and the working directory is no place for it.
    dataDir = platform::AppServices::defaultDataDir(&why);
    if (dataDir->empty()) {
      std::fprintf(stderr, "reelside: %s\n", why.c_str());
      return 2;
    }
  }
  int code = run(cl.options, *dataDir, *data, replay ? &*replay : nullptr);
  if (!temporary.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temporary, ec);
  }
  return code;
}
