#include "player/game_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "audio/audio_manager.h"
#include "audio/music_player.h"
#include "platform/app_services.h"
#include "platform/bounded_read.h"
#include "platform/scene.h"
#include "player/side_file_json.h"

using nlohmann::json;

namespace {

// A settings file is a few hundred bytes; anything much larger is not one.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

// Thrown by the field readers and caught in settingsFromJson, so it never leaves this code. The
// message starts with the field's name.
struct BadField {
  std::string message;
};

// A missing key gives the fallback, so a file without the field still loads. A key that is there
// must hold a JSON boolean: 1 or "true" throws.
bool flag(const json& root, const char* key, bool fallback) {
  auto it = root.find(key);
  if (it == root.end()) return fallback;
  if (!it->is_boolean()) throw BadField{std::string(key) + ": must be true or false"};
  return it->get<bool>();
}

// The one range rule for every number of the file: it lies within lo..hi as
// the number it is written as. A whole number is compared as a whole number,
// so one too large for the signed reading (18446744073709551516) is out of
// range, never wrapped round to a small one.
bool within(const json& v, double lo, double hi) {
  // This test comes first because is_number_integer is true for unsigned values as well. hi must
  // not be negative, or its cast to unsigned would be undefined.
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(hi) && double(v.get<uint64_t>()) >= lo;
  if (v.is_number_integer()) return double(v.get<int64_t>()) >= lo && double(v.get<int64_t>()) <= hi;
  return v.is_number_float() && std::isfinite(v.get<double>()) && v.get<double>() >= lo && v.get<double>() <= hi;
}

constexpr double kMaxPixels = 100000;

// Gives one pixel value or throws. A float is refused even when it is whole, so 800 passes and
// 800.0 does not.
int whole(const json& obj, const char* key, const std::string& field) {
  auto it = obj.find(key);
  if (it == obj.end()) throw BadField{field + "." + key + ": is missing"};
  if (!it->is_number_integer() || !within(*it, -kMaxPixels, kMaxPixels))
    throw BadField{field + "." + key + ": must be a whole number of pixels"};
  // The range check above keeps the value within 100000 either way, so the narrowing to int loses
  // nothing.
  return int(it->get<int64_t>());
}

}  // namespace

std::string settingsToJson(const SettingsValues& v) {
  // ordered_json keeps the fields in the order a player reading the file expects.
  nlohmann::ordered_json j;
  j["sound"] = v.sound;
  j["volume"] = v.volume;
  j["musicVolume"] = v.musicVolume;
  j["fullscreen"] = v.fullscreen;
  j["skipAnimations"] = v.skipAnimations;
  j["quickSpin"] = v.quickSpin;
  j["reducedMotion"] = v.reducedMotion;
  j["lineNumbers"] = v.lineNumbers;
  j["guideSeen"] = v.guideSeen;
  if (!v.language.empty()) j["language"] = v.language;  // a file that follows the system stays as it was
  if (v.window) j["window"] = {{"x", v.window->x}, {"y", v.window->y}, {"w", v.window->w}, {"h", v.window->h}};
  return j.dump(2) + "\n";
}

std::optional<SettingsValues> settingsFromJson(const std::string& text, const SettingsValues& defaults,
                                               std::string& error) {
  const std::optional<json> object = sideFileObject(text, error);
  if (!object) return std::nullopt;
  const json& root = *object;
  try {
    SettingsValues v = defaults;
    v.sound = flag(root, "sound", defaults.sound);
    if (auto it = root.find("volume"); it != root.end()) {
      if (!it->is_number() || !within(*it, 0, 1))
        throw BadField{"volume: must be a number from 0 to 1"};
      v.volume = it->get<float>();
    }
    // A file from before the music has no volume for it: it keeps the default.
    if (auto it = root.find("musicVolume"); it != root.end()) {
      if (!it->is_number() || !within(*it, 0, 1)) throw BadField{"musicVolume: must be a number from 0 to 1"};
      v.musicVolume = it->get<float>();
    }
    v.fullscreen = flag(root, "fullscreen", defaults.fullscreen);
    v.skipAnimations = flag(root, "skipAnimations", defaults.skipAnimations);
    v.quickSpin = flag(root, "quickSpin", defaults.quickSpin);
    v.reducedMotion = flag(root, "reducedMotion", defaults.reducedMotion);
    v.lineNumbers = flag(root, "lineNumbers", defaults.lineNumbers);
    v.guideSeen = flag(root, "guideSeen", defaults.guideSeen);
    if (auto it = root.find("language"); it != root.end()) {
      // A code of two or three small letters; one the game does not speak is kept and not spoken.
      const bool code = it->is_string() && it->get<std::string>().size() >= 2 && it->get<std::string>().size() <= 3 &&
                        it->get<std::string>().find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
      if (!code) throw BadField{"language: must be a language code such as \"en\" or \"pl\""};
      v.language = it->get<std::string>();
    }
    if (auto it = root.find("window"); it != root.end()) {
      if (!it->is_object()) throw BadField{"window: must be an object"};
      WindowPlace p{whole(*it, "x", "window"), whole(*it, "y", "window"), whole(*it, "w", "window"),
                    whole(*it, "h", "window")};
      if (p.w <= 0 || p.h <= 0) throw BadField{"window: needs a width and a height above 0"};
      v.window = p;
    }
    return v;
  } catch (const BadField& e) {
    error = e.message;
    return std::nullopt;
  }
}

SettingsValues GameSettings::Load(platform::AppServices& app, const SettingsValues& defaults) {
  std::string path = app.persistentDataPath() + kFileName;
  app.waitUntilWritten();  // a write still on its way would race with the move aside
  if (!app.fileExists(path)) return defaults;
  const platform::BoundedRead file = platform::readAtMost(path, kMaxFileBytes);
  // Holds the reason when reading failed; when the text was read but refused, settingsFromJson
  // replaces it with its own.
  std::string why = platform::whyNotRead(file, kMaxFileBytes);
  if (file.read()) {
    if (auto v = settingsFromJson(file.text, defaults, why)) return *v;
  }
  // Only once the damaged file is safe aside is a fresh one written in its place.
  if (app.setAsideDamaged("settings", path, why, "using the defaults")) Save(app, defaults);
  return defaults;
}

std::string GameSettings::ChosenLanguage(platform::AppServices& app) {
  const std::string path = app.persistentDataPath() + kFileName;
  if (!app.fileExists(path)) return {};
  const platform::BoundedRead file = platform::readAtMost(path, kMaxFileBytes);
  std::string why;
  if (!file.read()) return {};
  auto v = settingsFromJson(file.text, SettingsValues{}, why);
  return v ? v->language : std::string();
}

bool GameSettings::Save(platform::AppServices& app, const SettingsValues& values, std::string* lastFailure) {
  std::string text = settingsToJson(values);
  // Shared with the callback, which may run after this function has returned, when a local
  // variable would be gone.
  auto failedAtOnce = std::make_shared<bool>(false);
  app.writeFileAtomic(app.persistentDataPath() + kFileName, std::vector<unsigned char>(text.begin(), text.end()),
                      [&app, lastFailure, failedAtOnce](const std::string& why) {
                        *failedAtOnce = !why.empty();
                        // Compared before lastFailure is overwritten. A success stores an empty
                        // text, so the same failure after a good write is logged again: fail,
                        // fail, success, fail gives two lines.
                        const bool repeat = lastFailure && *lastFailure == why;
                        if (lastFailure) *lastFailure = why;
                        if (!why.empty() && !repeat) app.log("settings: not saved: " + why);
                      });
  // Only a callback that has already run can have set this; a write still under way counts as not
  // failed.
  const bool failed = *failedAtOnce;
  *failedAtOnce = false;
  return !failed;
}

// Calls apply rather than changed, so merely starting the game does not write back the choices
// just loaded.
void GameSettings::Begin() {
  values_ = Load(scene().app(), defaults);
  apply();
}

void GameSettings::apply() {
  if (audio) audio->setMaster(soundPlaying() ? values_.volume : 0.0f);
  if (music) music->setVolume(muteThisRun ? 0.0f : values_.musicVolume);
  scene().app().setFullscreen(values_.fullscreen);
  scene().reducedMotion = values_.reducedMotion;
  if (applied) applied(values_);
}

void GameSettings::changed() {
  apply();
  // Passing saveFailure_ keeps a run of quick changes on a failing disk to one log line.
  Save(scene().app(), values_, &saveFailure_);
}

void GameSettings::setSound(bool on) {
  values_.sound = on;
  changed();
}

void GameSettings::setVolume(float volume) {
  // Clamping would let NaN through, and JSON writes NaN as null, which the next load would refuse
  // along with the whole file. A non-finite volume therefore keeps the old one, while 1.7 becomes
  // 1.
  values_.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : values_.volume;
  changed();
}

void GameSettings::setMusicVolume(float volume) {
  values_.musicVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : values_.musicVolume;
  changed();
}

void GameSettings::setFullscreen(bool on) {
  values_.fullscreen = on;
  changed();
}

void GameSettings::setSkipAnimations(bool on) {
  values_.skipAnimations = on;
  changed();
}

void GameSettings::setQuickSpin(bool on) {
  values_.quickSpin = on;
  changed();
}

void GameSettings::setReducedMotion(bool on) {
  values_.reducedMotion = on;
  changed();
}

void GameSettings::setLineNumbers(bool on) {
  values_.lineNumbers = on;
  changed();
}

void GameSettings::setGuideSeen(bool seen) {
  values_.guideSeen = seen;
  Save(scene().app(), values_);  // nothing to apply
}

void GameSettings::setLanguage(const std::string& code) {
  if (values_.language == code) return;
  values_.language = code;
  Save(scene().app(), values_, &saveFailure_);  // spoken from the next start
}

void GameSettings::setWindow(const WindowPlace& place) {
  // A place without a size is ignored, because settingsFromJson would reject the whole file over
  // it.
  if (place.w <= 0 || place.h <= 0) return;
  values_.window = place;
  // Saved without apply, so recording the place neither touches fullscreen nor calls applied.
  Save(scene().app(), values_, &saveFailure_);
}
