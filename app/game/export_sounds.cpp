// Sound export: the same sound table the game plays, written clip by clip.
#include "app/game/export_sounds.h"

#include <filesystem>
#include <system_error>

#include "audio/sound_synth.h"
#include "platform/app_services.h"
#include "platform/wav.h"

std::string exportSounds(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return dir + ": cannot create the directory: " + platform::whyNotADirectory(dir, ec.value());
  // Volumes belong to the sources, not the clips, so the files carry the clips as made.
  for (const Sound& s : buildGameSounds({})) {
    const std::string path = (std::filesystem::path(dir) / (s.name + ".wav")).string();
    if (std::string err = platform::writeWav(path, *s.clip); !err.empty()) return err;
  }
  for (const std::string& name : gameMusicNames()) {
    const std::string path = (std::filesystem::path(dir) / (name + ".wav")).string();
    if (std::string err = platform::writeWav(path, *synthesiseMusic(name)); !err.empty()) return err;
  }
  return "";
}
