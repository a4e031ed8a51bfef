// SaveSystem: the save file on disk. Saving must never cost the player the
// previous save, and loading must never destroy a file it cannot read: a bad
// file is kept under another name for whoever wants to look at it.
#include "player/save_system.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/app_services.h"
#include "platform/nrbf.h"
#include "platform/scene.h"
#include "player/player_script.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file, or says why it cannot.
bool readFile(platform::AppServices& app, const std::string& path, std::vector<unsigned char>& bytes,
              std::string& why) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (!ec && size > SaveSystem::kMaxFileBytes) {
    why = "it is " + std::to_string(size) + " bytes, far more than a save file";
    return false;
  }
  errno = 0;
  auto file = app.openFile(path);
  if (!file) {
    why = std::string("it cannot be opened: ") + std::strerror(errno);
    return false;
  }
  bytes = file->readAll();
  if (std::ferror(file->handle())) {
    why = "reading it failed";
    return false;
  }
  return true;
}

}  // namespace

std::string SaveSystem::SavePath(const platform::AppServices& app) {
  return app.persistentDataPath() + kFileName;
}

bool SaveSystem::SavePlayer(PlayerScript& playerScript) {
  return SavePlayer(playerScript.scene().app(), PlayerSaveData(playerScript));
}

bool SaveSystem::SavePlayer(platform::AppServices& app, const PlayerSaveData& data) {
  std::string path = SavePath(app);
  std::string why = app.writeFileAtomic(path, data.encode());
  if (why.empty()) return true;
  app.log("Could not save the game (" + why + "); the previous save file is kept");
  return false;
}

std::optional<PlayerSaveData> SaveSystem::LoadPlayer(platform::AppServices& app) {
  std::string path = SavePath(app);
  app.log(path);
  if (!app.fileExists(path)) {
    app.log("Nie znaleziono pliku do wczytania!");
    return std::nullopt;
  }

  std::vector<unsigned char> bytes;
  std::string why;
  std::optional<PlayerSaveData> data;
  if (readFile(app, path, bytes, why)) {
    platform::nrbf::ReadResult read = platform::nrbf::read(bytes);
    if (!read.ok()) {
      why = read.error;
    } else {
      switch (PlayerSaveData::decode(read.record, data, why)) {
        case PlayerSaveData::Decoded::Record:
          return data;
        case PlayerSaveData::Decoded::OtherClass: {
          // Not ours, and not damage: no log line, but kept, as the next save
          // would otherwise replace it.
          std::string ignored;
          app.moveAside(path, "other", ignored);
          return std::nullopt;
        }
        case PlayerSaveData::Decoded::WrongMembers:
          break;
      }
    }
  }

  std::string moveWhy;
  std::string movedTo = app.moveAside(path, "damaged", moveWhy);
  app.log("Save file " + path + " cannot be read (" + why + "); " +
          (movedTo.empty() ? "it could not be moved aside (" + moveWhy + ")" : "moved to " + movedTo) +
          "; the game starts from its starting values");
  return std::nullopt;
}
