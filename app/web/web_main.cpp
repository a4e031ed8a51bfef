// reelside in a web page: the page hands the address's parameters over as
// the command line (see index.html). Two kinds of run:
//  - a played run (?machine=M&seed=S&autoplay=N, ?replay=FILE): as
//    `reelside --headless` plays it, on the simulated clock, many frames to
//    each of the page's animation frames; at the end the page shows the spin
//    log and the save's bytes and its title says "Reelside: done";
//  - the game itself (no parameters, or ?screen=NAME): the game's data kept
//    in the browser's storage, paced by the page's animation frames.
// The game data and a replay file are fetched by the page before the start;
// anything wrong with them, or with the address, is one line on the page.
#include <emscripten.h>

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
#include "platform/scene.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_storage.h"
#include "player/player_script.h"
#include "player/save_system.h"
#include "audio/audio_manager.h"
#include "audio/music_player.h"
#include "audio/sound_synth.h"

EM_JS(void, page_failed, (const char* line), { Module['reelsideFailed'](UTF8ToString(line)); });
EM_JS(void, page_done, (const char* spinLog, const char* saveHex), {
  Module['reelsideDone'](UTF8ToString(spinLog), UTF8ToString(saveHex));
});

namespace {

// Frames of a played run between two animation frames of the page: a run of
// 300 spins takes about 200 animation frames.
constexpr int kFramesPerAnimationFrame = 240;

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

// One run of the game in the page; lives until the page is closed.
class PageSession {
 public:
  // "" when the run has started, else the line for the page.
  std::string start(const AppOptions& given, GameData data, std::optional<ReplayFile> replay);
  // The spin log so far.
  std::string spinLog() const { return spinLog_.str(); }
  // Saves what is still to save and shows the spin log and the save.
  void finish();
  platform::WebBackend& backend() { return backend_; }
  platform::Scene* scene() { return scene_.get(); }

 private:
  bool playedFrame();
  bool gameFrame();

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
  bool finished_ = false;
};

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
  // simulated clock, no sound; the game proper keeps the browser's storage.
  played_ = replay_ || options_.autoplay;
  app_ = std::make_shared<platform::AppServices>(played_ ? "/run" : platform::kWebPersistentDir);
  // Saves go to the page's memory at once and on to the browser's storage
  // asynchronously, off the frame loop as the desktop's writer thread does.
  app_->setFileWriter(platform::makeBackgroundFileWriter());
  app_->setLogEcho(!played_);
  uint64_t seed = replay_ && replay_->seed ? *replay_->seed
                  : options_.seed          ? *options_.seed
                  : played_                ? 1
                                           : uint64_t(emscripten_get_now() * 1000.0) ^ 0x9E3779B97F4A7C15ull;
  scene_ = std::make_unique<platform::Scene>(seed, app_);
  // As on the desktop: real time (the free gift's timer) runs on the
  // simulated clock wherever play does, so the same run pays the same gifts.
  if (played_) scene_->simulateWallClock();
  GameSceneOptions sceneOptions;
  sceneOptions.startScreen = !options_.screen.empty()    ? options_.screen
                             : !options_.machine.empty() ? options_.machine
                             : options_.autoplay         ? data_.machines.front().machine_name
                                                         : "menu";
  // The first visit's guide greets a player's own game; a page opened on a
  // named screen (a link to it, a screenshot) goes straight there.
  sceneOptions.offerGuide = offersGuide(options_) && options_.screen.empty();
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
    if (platform::AudioOutput* out = backend_.audio()) scene_->setAudio(out);
    // Sounds are made when first played (a few milliseconds each).
    if (game_.audio) game_.audio->makeClip = synthesiseSound;
  }
  lastSeconds_ = backend_.nowSeconds();
  // A played run goes as fast as the page can (on a timer of no delay), the
  // game at the page's animation frames.
  platform::WebBackend::runEveryAnimationFrame([this] { return played_ ? playedFrame() : gameFrame(); },
                                               played_ ? 0 : -1);
  return {};
}

// As runHeadless: one step of the target rate a frame (a replay's recorded
// times), stopping when the game quits, at the replay's end or when
// autoplay is over.
bool PageSession::playedFrame() {
  platform::FrameLoop& loop = scene_->loop();
  for (int i = 0; i < kFramesPerAnimationFrame; ++i) {
    const double step = 1.0 / loop.targetFrameRate();
    loop.runFrame(replay_ ? replay_->recording.elapsedFor(loop.frameCount() + 1, step) : step);
    ++frames_;
    bool stop = app_->quitRequested() || (lastFrame_ && frames_ >= lastFrame_) ||
                (autoplay_ && autoplay_->beforeFrame());
    if (stop) {
      backend_.draw(*scene_);
      finish();
      return false;
    }
  }
  backend_.draw(*scene_);
  return true;
}

// As the desktop window: the frame's real elapsed time (the loop caps it).
bool PageSession::gameFrame() {
  double now = backend_.nowSeconds();
  double elapsed = frames_ == 0 ? 1.0 / scene_->loop().targetFrameRate() : now - lastSeconds_;
  lastSeconds_ = now;
  scene_->loop().runFrame(elapsed);
  ++frames_;
  // The music is made once the first frame is on the page (the menu's
  // track as the second frame runs), as the window does.
  if (frames_ == 1 && game_.music) game_.music->makeTrack = synthesiseMusic;
  if (app_->quitRequested()) {
    finish();
    return false;
  }
  return true;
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
  page_done(spinLog_.str().c_str(), hexOf(fileBytes(app_->persistentDataPath() + SaveSystem::kFileName)).c_str());
}

PageSession* gSession = nullptr;


int countSpins(const std::string& log) {
  int n = 0;
  for (std::size_t at = 0; (at = log.find("{\"spin\":", at)) != std::string::npos; ++at)
    if (at == 0 || log[at - 1] == '\n') ++n;
  return n;
}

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
}

int main(int argc, char** argv) {
  ParsedCommandLine cl = parseCommandLine(argc, argv);
  if (!cl.run) {
    // The command line's line names the program; the page names itself.
    std::string line = cl.error.empty() ? "the address asks for nothing this page does" : cl.error;
    if (line.rfind("reelside: ", 0) == 0) line.erase(0, 10);
    page_failed(line.c_str());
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
