// SaveSystem: writes the wallet's record to the save file "PlayerData.brn" in
// the app's persistent data directory and reads it back. Stateless: each
// call opens and closes the file.
//
// A save replaces the file atomically (temporary file, flushed, renamed over
// the old one) through the app's file writer, which may do it off the frame
// loop; a failed or interrupted save leaves the previous save whole; the
// failure is one log line and the game goes on. A file that exists
// but is not a readable record is logged with the reason and moved aside
// ("PlayerData.brn.damaged-<n>"), never destroyed.
// Depends on platform/app_services.h, platform/nrbf.h and PlayerSaveData.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/file_writer.h"
#include "player/player_save_data.h"

namespace platform {
class AppServices;
}
class PlayerScript;

class SaveSystem {
 public:
  // The save file's name inside the persistent data directory.
  static constexpr const char* kFileName = "/PlayerData.brn";

  // persistentDataPath() + "/PlayerData.brn".
  static std::string SavePath(const platform::AppServices& app);

  // Saves the wallet through the app services of its scene (same contract
  // as below; the wallet keeps the failure logged last).
  static bool SavePlayer(PlayerScript& playerScript);
  // Hands `data` to `app`'s file writer for its data directory. On failure
  // the old file stays and one line is logged. `lastFailure`, when given,
  // holds the failure logged last: a repeat of it is not logged again, and a
  // save that works again says so; it must live until `finished` is told.
  // `finished`, when given, is told whether the file was replaced, on the
  // frame loop's thread. `after` is appended once the new file is in place
  // (or the save failed). Returns false when the save has failed by the time
  // it returns (always known with the inline writer), else true.
  static bool SavePlayer(platform::AppServices& app, const PlayerSaveData& data,
                         std::string* lastFailure = nullptr, std::function<void(bool saved)> finished = {},
                         platform::AppendedText after = {});

  // Logs the path, then reads the record. None for a missing file (logged as
  // "Nie znaleziono pliku do wczytania!"), for a readable object of another
  // class (not logged, moved aside as "PlayerData.brn.other-<n>") and for a
  // damaged file (logged with the reason, moved aside as
  // "PlayerData.brn.damaged-<n>"). Something at the path that is not a file
  // (a directory, a FIFO, a link to nothing) is logged as such. Takes the app
  // services of the caller's scene, since the save system itself holds nothing.
  // `keepFile`, when given, is set when a file that could not be read also
  // could not be moved aside: the caller must then not save over it.
  // Temporaries left by a save that was killed are removed first.
  static std::optional<PlayerSaveData> LoadPlayer(platform::AppServices& app, bool* keepFile = nullptr);

  // Files larger than this are not save files; they are refused unread.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;
};
