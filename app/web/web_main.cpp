// reelside in a web page: the page hands the address's parameters over as
// the command line (see index.html). Three kinds of run:
//  - a played run (?machine=M&seed=S&autoplay=N, ?replay=FILE): as
//    `reelside --headless` plays it, on the simulated clock, as fast as the
//    page can, drawn only at its end; the page then shows the spin log, the
//    save's bytes and a line of its result, and its title says "Reelside: done";
//  - a game on a chosen start (?seed=, ?cash=, and any screen with them):
//    played by hand, in a folder of its own that is thrown away;
//  - the player's own game (no parameters, or ?screen= / ?machine= alone):
//    the game's data kept in the browser's storage, paced by the page's
//    animation frames, opening on the screen asked for where the player's
//    level has opened it. Leaving the page, hiding it or handing the game to
//    another tab settles it as the desktop's way out does.
// The game data and a replay file are fetched by the page before the start;
// anything wrong with them, or with the address, is one line on the page.
#include <emscripten.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game/app_options.h"
#include "app/game/autoplay.h"
#include "app/game/game_data.h"
#include "app/game/game_scene.h"
#include "app/game/game_record.h"
#include "app/game/replay_file.h"
#include "app/game/spin_log_writer.h"
#include "machine/machine_script.h"
#include "platform/app_services.h"
#include "platform/file_writer.h"
#include "platform/input_recording.h"
#include "platform/log_file.h"
#include "platform/nrbf.h"
#include "platform/scene.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_storage.h"
#include "platform/world_renderers.h"
#include "player/game_settings.h"
#include "ui/scene_script.h"
#include "player/player_save_data.h"
#include "player/player_script.h"
#include "player/save_system.h"
#include "audio/audio_manager.h"
#include "audio/music_player.h"
#include "audio/sound_synth.h"

EM_JS(void, page_failed, (const char* line), { Module['reelsideFailed'](UTF8ToString(line)); });
EM_JS(void, page_done, (const char* spinLog, const char* saveHex, const char* result), {
  Module['reelsideDone'](UTF8ToString(spinLog), UTF8ToString(saveHex), UTF8ToString(result));
});
// A line for the page's console that the player need not see.
EM_JS(void, page_note, (const char* line), { console.info('Reelside: ' + UTF8ToString(line)); });
// Whether the browser asks for less motion.
EM_JS(int, page_prefers_reduced_motion, (), {
  return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});

namespace {

// A played run plays this long between two turns of the page's event loop,
// so the page keeps answering; it is drawn only at its end.
constexpr double kPlayedSliceMs = 40;
// Frames between two looks at the clock within a slice.
constexpr int kFramesPerClockLook = 64;
// A spin plays out within this many frames when the page is left (ten
// seconds of play; one that does not is finished at once).
constexpr int kSettleFrames = 600;

std::string hexOf(const std::vector<unsigned char>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// A fetched file by the name the address gave it (the page puts it under /fetched/).
std::string addressName(const std::string& path) {
  const std::string prefix = "/fetched/";
  return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
}

std::vector<unsigned char> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The level in the player's save at `path`, read without touching the file;
// 1 for a missing or unreadable save (the game then starts at level 1).
uint32_t savedLevel(const std::string& path) {
  std::vector<unsigned char> bytes = fileBytes(path);
  if (bytes.empty()) return 1;
  platform::nrbf::ReadResult read = platform::nrbf::read(bytes);
  std::optional<PlayerSaveData> data;
  std::string why;
  if (!read.ok() || PlayerSaveData::decode(read.record, data, why) != PlayerSaveData::Decoded::Record || !data)
    return 1;
  return data->level;
}

// The level that opens machine `name` in the menu (0 for the first machine
// and for a name that is no machine).
uint32_t unlockLevel(const GameData& data, const std::string& name) {
  for (std::size_t k = 1; k < data.machines.size(); ++k)
    if (data.machines[k].machine_name == name)
      return k - 1 < data.menu.unlockLevels.size() ? data.menu.unlockLevels[k - 1] : 0;
  return 0;
}

// The command line's refusal as a line of the page: the address's parameter
// by its own name, and no word of the program's help.
std::string pageLine(std::string line) {
  if (line.rfind("reelside: ", 0) == 0) line.erase(0, 10);
  const std::string help = " (see reelside --help)";
  if (line.size() >= help.size() && line.compare(line.size() - help.size(), help.size(), help) == 0)
    line.erase(line.size() - help.size());
  for (std::size_t at = 0; (at = line.find("--", at)) != std::string::npos;)
    if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '(')
      line.erase(at, 2);
    else
      at += 2;
  return line;
}

int countSpins(const std::string& log) {
  int n = 0;
  for (std::size_t at = 0; (at = log.find("{\"spin\":", at)) != std::string::npos; ++at)
    if (at == 0 || log[at - 1] == '\n') ++n;
  return n;
}

// One run of the game in the page; lives until the page is closed.
class PageSession {
 public:
  // "" when the run has started, else the line for the page.
  std::string start(const AppOptions& given, GameData data, std::optional<ReplayFile> replay);
  // The spin log so far.
  std::string spinLog() const { return spinLog_.str(); }
  // Saves what is still to save and shows the spin log and the save.
  void finish();
  // The page is being left (`gone`: closed, reloaded or handed to another
  // tab) or hidden: settled as the desktop's way out does.
  void leave(bool gone);
  // Draws the frame now (a played run draws only at its end).
  void drawNow() {
    if (scene_) backend_.draw(*scene_);
  }
  platform::WebBackend& backend() { return backend_; }
  platform::Scene* scene() { return scene_.get(); }
  const platform::AppServices* app() const { return app_.get(); }
  const PlayerScript* player() const { return game_.player; }
  int32_t screenShown() const { return game_.sceneScript ? game_.sceneScript->last_scene_number : -1; }
  bool spinning() const {
    return std::any_of(game_.machines.begin(), game_.machines.end(), [](const MachineScript* m) { return m->spinInFlight(); });
  }

 private:
  bool playedFrame();
  bool gameFrame();
  std::string chosenStart(const std::string& asked);
  std::string result() const;

  AppOptions options_;
  GameData data_;
  std::optional<ReplayFile> replay_;
  std::shared_ptr<platform::AppServices> app_;
  std::unique_ptr<platform::Scene> scene_;
  GameLog gameLog_;
  GameScene game_;
  std::ostringstream spinLog_;
  platform::LogStream spinLogFile_{spinLog_};  // the spin log as the file writer appends to it
  std::unique_ptr<Autoplay> autoplay_;
  std::unique_ptr<SpinLogWriters> spinWriters_;
  std::unique_ptr<platform::FrameHooks> hooks_;
  platform::WebBackend backend_{true};
  uint64_t frames_ = 0;
  uint64_t lastFrame_ = 0;  // 0: no end
  double lastSeconds_ = 0;
  bool played_ = false;
  bool ownSave_ = false;  // the player's own game, kept in the browser's storage
  bool finished_ = false;
  bool stopped_ = false;  // the page was left: no more frames
};

// The screen the player's own game opens on: the one the link names where
// the player's level has opened it, else the one shown last, else the menu.
std::string PageSession::chosenStart(const std::string& asked) {
  const uint32_t level = savedLevel(app_->persistentDataPath() + SaveSystem::kFileName);
  if (!asked.empty()) {
    const bool known = asked == "menu" || data_.machine(asked) ||
                       (asked == "lottery" || asked == "options" || asked == "wheel" || asked == "chests" ||
                        asked == "shop");
    if (!known)
      page_note(("the link names no screen \"" + asked + "\"; the game opens as usual").c_str());
    else if (uint32_t needed = unlockLevel(data_, asked); needed > level)
      page_note(("the " + asked + " machine opens at level " + std::to_string(needed) + "; the game opens as usual")
                    .c_str());
    else
      return asked;
  }
  std::string last = GameRecord::lastScreen(*app_, data_);
  if (!last.empty() && unlockLevel(data_, last) <= level) return last;
  return "menu";
}

// The line the page shows at a played run's end.
std::string PageSession::result() const {
  std::string line = std::to_string(countSpins(spinLog_.str())) + " spins played";
  if (game_.player)
    line += ": cash " + platform::amountText(game_.player->cash) + ", level " + std::to_string(game_.player->level);
  return line;
}

std::string PageSession::start(const AppOptions& given, GameData data, std::optional<ReplayFile> replay) {
  options_ = given;
  data_ = std::move(data);
  replay_ = std::move(replay);
  if (replay_) {
    ParsedCommandLine start = parseCommandLine(replay_->flags);
    if (!start.run || start.options.headless || !start.options.replay.empty())
      return "replay " + addressName(given.replay) + ": line 1: flags: " +
             (start.error.empty() ? "only --machine, --screen and --cash may stand here" : start.error);
    options_.machine = start.options.machine;
    options_.screen = start.options.screen;
    options_.cash = start.options.cash;
  }
  // A played run is the desktop's headless run: its own empty folder, the
  // simulated clock, no sound. A game on a chosen start (a seed, a cash)
  // plays by hand in a folder of its own too; only the player's own game
  // keeps the browser's storage.
  played_ = replay_ || options_.autoplay;
  ownSave_ = !played_ && !options_.seed && !options_.cash;
  app_ = std::make_shared<platform::AppServices>(ownSave_ ? platform::kWebPersistentDir : "/run");
  // Saves go to the page's memory at once and on to the browser's storage
  // asynchronously, off the frame loop as the desktop's writer thread does.
  app_->setFileWriter(platform::makeBackgroundFileWriter());
  // The game's log lines stay in its memory (Module.reelsideLog() shows
  // them); the page's console is the player's too.
  app_->setLogEcho(false);
  const bool firstVisit = ownSave_ && !app_->fileExists(app_->persistentDataPath() + GameSettings::kFileName);
  uint64_t seed = replay_ && replay_->seed ? *replay_->seed
                  : options_.seed          ? *options_.seed
                  : played_                ? 1
                                           : uint64_t(emscripten_get_now() * 1000.0) ^ 0x9E3779B97F4A7C15ull;
  scene_ = std::make_unique<platform::Scene>(seed, app_);
  // As on the desktop: real time (the free gift's timer) runs on the
  // simulated clock wherever play does, so the same run pays the same gifts.
  if (played_) scene_->simulateWallClock();
  GameSceneOptions sceneOptions;
  std::string asked;
  if (ownSave_) {
    // The start screen a link names for the player's own game ("" for none).
    asked = emscripten_run_script_string("Module['reelsideStartScreen'] || ''");
  }
  sceneOptions.startScreen = ownSave_                    ? chosenStart(asked)
                             : !options_.screen.empty()  ? options_.screen
                             : !options_.machine.empty() ? options_.machine
                             : options_.autoplay         ? data_.machines.front().machine_name
                                                         : "menu";
  // The first visit's guide greets a player's own game; a page opened on a
  // named screen (a link to it, a screenshot) goes straight there.
  sceneOptions.offerGuide = offersGuide(options_) && options_.screen.empty() && asked.empty();
  // As on the desktop: a replay plays what was recorded, whatever the game's
  // record holds; every other game keeps the record.
  sceneOptions.keepRecord = !replay_;
  sceneOptions.log = &gameLog_;
  sceneOptions.playsSound = false;
  speakRunLanguage(*app_, options_);  // the page passes the browser's languages as --language
  game_ = buildGameScene(*scene_, data_, sceneOptions);
  MachineScript* machine = game_.current();
  if (replay_)
    if (std::string why = checkReplayPresses(*replay_, *scene_); !why.empty())
      return "replay " + addressName(given.replay) + ": " + why;

  std::ostringstream firstFrameLog;
  gameLog_.setStream(&firstFrameLog);
  scene_->loop().runSimulatedFrame();
  gameLog_.setStream(nullptr);
  // As on the desktop: what the start sets saves once, with the first lines.
  std::optional<PlayerScript::SaveHold> startHold(game_.player);
  if (options_.cash) {
    game_.player->cash = *options_.cash;
    game_.player->CashUpdate();
  }
  if (replay_ && replay_->wallet) applyWallet(*game_.player, *replay_->wallet);
  // A first visit takes the browser's wish for less motion as its option.
  if (firstVisit && game_.settings && page_prefers_reduced_motion()) game_.settings->setReducedMotion(true);

  // As on the desktop: every line goes behind the save that holds what it tells.
  gameLog_.setFile(&spinLogFile_, game_.player);
  if (options_.autoplay && machine) {
    autoplay_ = std::make_unique<Autoplay>(game_, *machine, &gameLog_);
    autoplay_->setTarget(int(std::min<uint64_t>(*options_.autoplay, INT32_MAX)));
    autoplay_->writeHeader(seed, *data_.machine(machine->machine_name));
  } else {
    spinWriters_ = std::make_unique<SpinLogWriters>(game_, data_, seed, &gameLog_);
  }
  gameLog_.writeLines(firstFrameLog.str());
  startHold.reset();

  if (std::string why = backend_.open("Reelside"); !why.empty()) return why;
  if (replay_) {
    lastFrame_ = std::max<uint64_t>(replay_->recording.lastFrame(), 2) - 1;
    hooks_ = std::make_unique<platform::InputPlayer>(*scene_, nullptr, replay_->recording);
  }
  if (played_) {
    scene_->loop().setHooks(hooks_.get());
  } else {
    scene_->loop().setHooks(&backend_);
    backend_.onLeave([this](bool gone) { leave(gone); });
    if (platform::AudioOutput* out = backend_.audio()) scene_->setAudio(out);
    // Sounds are made when first played (a few milliseconds each).
    if (game_.audio) game_.audio->makeClip = synthesiseSound;
  }
  lastSeconds_ = backend_.nowSeconds();
  // A played run goes as fast as the page can (on a timer of no delay), the
  // game at the page's animation frames, no faster than its frame rate (as
  // the window): a 120 Hz phone draws every other one, and the reels' wind-up
  // and settle, which step at most every 0.01 s, keep their pace.
  platform::WebBackend::runEveryAnimationFrame([this] { return played_ ? playedFrame() : gameFrame(); },
                                               played_ ? 0 : -1, scene_->loop().targetFrameRate());
  return {};
}

// As runHeadless: one step of the target rate a frame (a replay's recorded
// times), stopping when the game quits, at the replay's end or when
// autoplay is over.
bool PageSession::playedFrame() {
  platform::FrameLoop& loop = scene_->loop();
  const double until = emscripten_get_now() + kPlayedSliceMs;
  for (int i = 1;; ++i) {
    const double step = 1.0 / loop.targetFrameRate();
    loop.runFrame(replay_ ? replay_->recording.elapsedFor(loop.frameCount() + 1, step) : step);
    ++frames_;
    bool stop = app_->quitRequested() || (lastFrame_ && frames_ >= lastFrame_) ||
                (autoplay_ && autoplay_->beforeFrame());
    if (stop) {
      finish();
      // Drawn once, with what the way out paid.
      backend_.draw(*scene_);
      return false;
    }
    if (i % kFramesPerClockLook == 0 && emscripten_get_now() >= until) return true;
  }
}

// As the desktop window: the frame's real elapsed time (the loop caps it).
// A hidden page runs no frames, and the time it was hidden is no frame's.
bool PageSession::gameFrame() {
  if (stopped_) return false;
  double now = backend_.nowSeconds();
  if (backend_.hidden()) {
    lastSeconds_ = now;
    return true;
  }
  double elapsed = frames_ == 0 ? 1.0 / scene_->loop().targetFrameRate() : now - lastSeconds_;
  lastSeconds_ = now;
  scene_->loop().runFrame(elapsed);
  ++frames_;
  // The music is made once the first frame is on the page (the menu's
  // track as the second frame runs), as the window does.
  if (frames_ == 1 && game_.music) game_.music->makeTrack = synthesiseMusic;
  backend_.setFullscreenWish(app_->fullscreen());
  if (backend_.fullscreenLeft() && game_.settings) game_.settings->setFullscreen(false);
  // A page has no way out of its own: Escape with nothing open to close
  // leaves the game where it is (the wallet saved), and the page answering.
  if (app_->quitRequested()) app_->cancelQuit();
  return true;
}

void PageSession::leave(bool gone) {
  if (finished_ || stopped_) return;
  // A spin under way plays out on the simulated clock, undrawn, as it would
  // have (the same draws, the same payout): a few milliseconds. The game
  // goes on from there when the page is shown again.
  const double step = 1.0 / scene_->loop().targetFrameRate();
  scene_->loop().setHooks(nullptr);
  for (int frame = 0; frame < kSettleFrames && spinning(); ++frame) scene_->loop().runFrame(step);
  scene_->loop().setHooks(&backend_);
  // The desktop's way out, without the end: the spin under way finished and
  // paid, waiting rewards credited, the wallet and the session saved (and
  // so handed to the browser's storage).
  finishBeforeQuit(game_);
  if (gone) {
    stopped_ = true;
    for (MachineScript* m : game_.machines) m->setObserver(nullptr);
    scene_->loop().setHooks(nullptr);
  }
}

void PageSession::finish() {
  if (finished_) return;
  finished_ = true;
  // The same way out as the desktop's: a spin under way is finished and
  // paid, waiting rewards are credited, the wallet and the session saved.
  finishBeforeQuit(game_);
  app_->waitUntilWritten();
  for (MachineScript* m : game_.machines) m->setObserver(nullptr);
  scene_->loop().setHooks(nullptr);
  page_done(spinLog_.str().c_str(), hexOf(fileBytes(app_->persistentDataPath() + SaveSystem::kFileName)).c_str(),
            played_ ? result().c_str() : "");
}

PageSession* gSession = nullptr;


}  // namespace

extern "C" {

// Where the object `name` shows on the page (CSS pixels from the canvas's
// top left), for the page's own taps: a pointer to x and y, or null when it
// is not shown.
EMSCRIPTEN_KEEPALIVE const float* reelside_locate(const char* name) {
  static float at[2];
  if (!gSession || !gSession->scene()) return nullptr;
  platform::SceneObject* o = gSession->scene()->find(name);
  if (!o || !o->activeInHierarchy() || !gSession->backend().pagePosition(*o, at[0], at[1])) return nullptr;
  return at;
}

// Spin lines in the spin log so far.
EMSCRIPTEN_KEEPALIVE int reelside_spins_logged() { return gSession ? countSpins(gSession->spinLog()) : 0; }

// Ends the game's run as Escape would, and shows the spin log and the save.
EMSCRIPTEN_KEEPALIVE void reelside_finish() {
  if (gSession) gSession->finish();
}

// Frames handed to the canvas so far, and frames run.
EMSCRIPTEN_KEEPALIVE double reelside_frames_drawn() {
  return gSession ? double(gSession->backend().drawStats().drawn) : 0;
}
EMSCRIPTEN_KEEPALIVE double reelside_frames_run() {
  return gSession ? double(gSession->backend().drawStats().frames) : 0;
}

// Draws the game's frame now (a played run is drawn only at its end).
EMSCRIPTEN_KEEPALIVE void reelside_draw_now() {
  if (gSession) gSession->drawNow();
}

// The wallet, the screen shown and whether a spin is under way, for the
// page's checks: "CASH LEVEL SCREEN SPINNING".
EMSCRIPTEN_KEEPALIVE const char* reelside_wallet() {
  static std::string text;
  const PlayerScript* p = gSession ? gSession->player() : nullptr;
  text = p ? std::to_string(p->cash) + " " + std::to_string(p->level) + " " + std::to_string(gSession->screenShown()) +
                 (gSession->spinning() ? " 1" : " 0")
           : "";
  return text.c_str();
}

// The game's log lines so far, one a line (they stay out of the console).
EMSCRIPTEN_KEEPALIVE const char* reelside_log() {
  static std::string text;
  text.clear();
  if (gSession && gSession->app())
    for (const std::string& line : gSession->app()->logLines()) text += line + "\n";
  return text.c_str();
}

// Where the object `name` takes the pointer on the page (CSS pixels from the
// canvas's top left: left, top, width, height), or null when it is not shown.
EMSCRIPTEN_KEEPALIVE const float* reelside_hit_box(const char* name) {
  static float box[4];
  if (!gSession || !gSession->scene()) return nullptr;
  platform::SceneObject* o = gSession->scene()->find(name);
  if (!o || !o->activeInHierarchy() || !gSession->backend().pageHitBox(*o, box)) return nullptr;
  return box;
}
}

int main(int argc, char** argv) {
  ParsedCommandLine cl = parseCommandLine(argc, argv);
  if (!cl.run) {
    // The command line's line names the program; the page names itself.
    page_failed(pageLine(cl.error.empty() ? "the address asks for nothing this page does" : cl.error).c_str());
    return 0;
  }
  std::string why;
  std::optional<GameData> data = loadGameData(cl.options.gameData, why);
  if (!data) {
    page_failed(("game data: " + why).c_str());
    return 0;
  }
  if (std::string line = checkAgainstGameData(cl.options, *data); !line.empty()) {
    if (line.rfind("reelside: ", 0) == 0) line.erase(0, 10);
    page_failed(line.c_str());
    return 0;
  }
  std::optional<ReplayFile> replay;
  if (!cl.options.replay.empty()) {
    replay = readReplayFile(cl.options.replay, why);
    if (!replay) {
      page_failed(("replay " + addressName(cl.options.replay) + ": " + why).c_str());
      return 0;
    }
  }
  static PageSession session;
  gSession = &session;
  if (std::string failed = session.start(cl.options, std::move(*data), std::move(replay)); !failed.empty())
    page_failed(failed.c_str());
  return 0;
}
