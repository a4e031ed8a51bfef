// GameSettings: the player's choices that are not part of the wallet: sound
// on or off, the master volume, the music's volume, fullscreen, "skip animations on click",
// "quick spin", reduced motion, the paylines' numbers, whether the first
// visit's guide was seen, the language and the window's last place. Kept in "settings.json" in the
// persistent data directory (JSON, replaced atomically), apart from the save
// file, which stays as it is. A damaged settings file is logged, moved aside
// ("settings.json.damaged-<n>") and replaced by the defaults.
// Depends on platform/app_services.h and the sound player.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/component.h"

class AudioManager;
class MusicPlayer;
namespace platform {
class AppServices;
}

// Where the window was: position and size in screen pixels.
struct WindowPlace {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const WindowPlace&) const = default;
};

// Music plays at half its volume at first: under the sounds of a spin.
inline constexpr float kDefaultMusicVolume = 0.5f;

struct SettingsValues {
  bool sound = true;
  float volume = 1.0f;  // master volume, 0 to 1; scales every sound's own volume
  // The music's volume, 0 (off) to 1, apart from the sounds' switch and volume.
  float musicVolume = kDefaultMusicVolume;
  bool fullscreen = false;
  bool skipAnimations = true;
  bool quickSpin = false;
  bool reducedMotion = false;  // decorations hold still (the scene's reducedMotion)
  bool lineNumbers = false;    // each payline shows its number at its ends
  bool guideSeen = false;      // the first visit's guide was finished or skipped
  // The language the player chose ("en", "pl"); empty follows the system.
  // Read at the start: a change speaks from the next start on.
  std::string language;
  std::optional<WindowPlace> window;  // none until the window has been closed once
  bool operator==(const SettingsValues&) const = default;
};

// The file's text for `v` (a JSON object, one field a line).
std::string settingsToJson(const SettingsValues& v);
// Reads the file's text. Fields missing from it keep `defaults`; a field of
// the wrong type or out of range fails with its name in `error`.
std::optional<SettingsValues> settingsFromJson(const std::string& text, const SettingsValues& defaults,
                                               std::string& error);

class GameSettings : public platform::ComponentOf<GameSettings> {
 public:
  static constexpr const char* kFileName = "/settings.json";

  SettingsValues defaults;  // what a missing or damaged file gives (the game data's volume)
  AudioManager* audio = nullptr;
  MusicPlayer* music = nullptr;
  // Plays no sound this run, whatever the file says; the file keeps its choice.
  bool muteThisRun = false;
  // Called with the choices each time they are applied (the machines' quick spin).
  std::function<void(const SettingsValues&)> applied;

  // Reads the file (or takes the defaults) and applies it; the scene builder
  // calls it once its references are set.
  void Begin();

  const SettingsValues& values() const { return values_; }
  // Each setter applies the choice at once and saves the file.
  void setSound(bool on);
  void setVolume(float volume);  // kept within 0 to 1
  void setMusicVolume(float volume);  // kept within 0 to 1
  void setFullscreen(bool on);
  void setSkipAnimations(bool on);
  void setQuickSpin(bool on);
  void setReducedMotion(bool on);
  void setLineNumbers(bool on);
  void setGuideSeen(bool seen);
  void setLanguage(const std::string& code);
  void setWindow(const WindowPlace& place);
  // Whether sound plays now (the choice, unless muted for this run).
  bool soundPlaying() const { return values_.sound && !muteThisRun; }

  // Reads settings.json of `app`: the defaults if there is none; a damaged
  // file is logged, moved aside and replaced by a file of the defaults.
  static SettingsValues Load(platform::AppServices& app, const SettingsValues& defaults);
  // The language chosen in settings.json of `app`, read before the scene is
  // built (the texts are the language's from the start); empty when there is
  // no choice or no readable file (Load deals with a damaged one).
  static std::string ChosenLanguage(platform::AppServices& app);
  // Hands settings.json to the app's file writer. A failure is one log line
  // (none while the failure in `lastFailure` repeats; it must live until the
  // write ends); returns false when it failed by the time this returns.
  static bool Save(platform::AppServices& app, const SettingsValues& values, std::string* lastFailure = nullptr);

 private:
  void apply();
  void changed();
  SettingsValues values_;
  std::string saveFailure_;  // the failure logged last
};
