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
  return SavePlayer(playerScript.scene().app(), PlayerSaveData(playerScript), &playerScript.saveFailure);
}

namespace {

// The one line a failed save gives (none while the same failure repeats), and
// the line that says saving works again. Returns whether the save worked.
bool reportSave(platform::AppServices& app, const std::string& path, std::string why, std::string* lastFailure) {
  if (why.empty()) {
    if (lastFailure && !lastFailure->empty()) {
      app.log("The game saves again to " + path);
      lastFailure->clear();
    }
    return true;
  }
  // The cause of a missing data directory is the directory, not the file.
  if (!app.dataDirError().empty()) why = app.dataDirError();
  if (lastFailure) {
    if (*lastFailure == why) return false;  // already said; a full disk would say it every spin
    *lastFailure = why;
  }
  std::error_code ec;
  bool kept = fs::is_regular_file(path, ec);
  // Moved away, the directory keeps the earlier save wherever it went.
  app.log("Could not save the game (" + why + "); " +
          (!app.dataDirMoved().empty() ? "the earlier save stays in the moved directory"
           : kept                      ? "the previous save file is kept"
                                       : "there is no earlier save file"));
  return false;
}

}  // namespace

bool SaveSystem::SavePlayer(platform::AppServices& app, const PlayerSaveData& data, std::string* lastFailure,
                            std::function<void(bool saved)> finished, platform::AppendedText after) {
  std::string path = SavePath(app);
  // Known before the hand-over returns with the inline writer, later otherwise.
  auto failedAtOnce = std::make_shared<bool>(false);
  app.writeFileAtomic(path, data.encode(),
                      [&app, path, lastFailure, finished = std::move(finished), failedAtOnce](const std::string& why) {
                        const bool saved = reportSave(app, path, why, lastFailure);
                        *failedAtOnce = !saved;
                        if (finished) finished(saved);
                      },
                      std::move(after));
  const bool failed = *failedAtOnce;
  *failedAtOnce = false;  // a later answer is the callback's alone
  return !failed;
}

namespace {

// What stands at the save path when it is not a plain file (following links), or "".
std::string notAFile(const std::string& path) {
  std::error_code ec;
  fs::file_status link = fs::symlink_status(path, ec);
  fs::file_status target = fs::status(path, ec);
  if (fs::is_symlink(link) && !fs::exists(target)) return "a symbolic link to nothing";
  switch (target.type()) {
    case fs::file_type::regular:
    case fs::file_type::not_found:
      return {};
    case fs::file_type::directory:
      return "a directory";
    case fs::file_type::fifo:
      return "a FIFO";
    case fs::file_type::socket:
      return "a socket";
    case fs::file_type::block:
    case fs::file_type::character:
      return "a device";
    default:
      return "not a plain file";
  }
}

}  // namespace

std::optional<PlayerSaveData> SaveSystem::LoadPlayer(platform::AppServices& app, bool* keepFile) {
  if (keepFile) *keepFile = false;
  // A save still on its way would race with the clean-up and the move aside.
  app.waitUntilWritten();
  std::string path = SavePath(app);
  app.note(path);
  if (std::error_code ec; (void)fs::symlink_status(path, ec), ec == std::errc::filename_too_long) {
    app.log("Save file " + path + " cannot be used: name too long; the game starts from its starting values");
    return std::nullopt;
  }
  platform::removeLeftoverTemporaries(path);
  if (std::string what = notAFile(path); !what.empty()) {
    app.log("Save file " + path + " is " + what + ", not a save file; the game starts from its starting values");
    return std::nullopt;
  }
  if (!app.fileExists(path)) {
    app.note("Nie znaleziono pliku do wczytania!");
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
  if (movedTo.empty() && keepFile) *keepFile = true;
  app.log("Save file " + path + " cannot be read (" + why + "); " +
          (movedTo.empty() ? "it could not be moved aside (" + moveWhy + "), so the game will not save over it"
                           : "moved to " + movedTo) +
          "; the game starts from its starting values");
  return std::nullopt;
}
