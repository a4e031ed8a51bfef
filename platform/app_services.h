// AppServices: what the app asks of the machine it runs on: a persistent data
// directory, files, a debug log of single lines, and ending the app.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// An open file; closed when destroyed.
class File {
 public:
  explicit File(std::FILE* f) : f_(f) {}
  ~File() { close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool write(const void* data, std::size_t n) { return f_ && std::fwrite(data, 1, n, f_) == n; }
  // Reads the whole rest of the file.
  std::vector<unsigned char> readAll();
  // Flushes the C buffer and the operating system's cache to the disk.
  bool sync();
  bool close();
  std::FILE* handle() const { return f_; }

 private:
  std::FILE* f_;
};

// Writes `bytes` to `path` so that the old file stays whole until the new one
// is complete: a temporary beside it, flushed to disk, renamed over it.
// Returns an empty string on success, else the reason.
std::string replaceFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes);

class AppServices {
 public:
  // `dataDir` empty: the XDG data directory of the game
  // ($XDG_DATA_HOME/reelside or ~/.local/share/reelside), created on demand.
  explicit AppServices(std::string dataDir = "");

  // The persistent data directory, without a trailing slash.
  const std::string& persistentDataPath() const { return dataDir_; }
  bool fileExists(const std::string& path) const;
  // Creates the file, or empties an existing one; read and write access.
  std::unique_ptr<File> createFile(const std::string& path) const;
  // Opens an existing file with read and write access; null if it cannot.
  std::unique_ptr<File> openFile(const std::string& path) const;
  // See replaceFileAtomically.
  std::string writeFileAtomic(const std::string& path, const std::vector<unsigned char>& bytes) const {
    return replaceFileAtomically(path, bytes);
  }
  // Renames a file; an empty string on success, else the reason.
  std::string renameFile(const std::string& from, const std::string& to) const;
  // Renames a damaged or foreign file to the first free "<path>.<tag>-<n>",
  // never over an earlier one. Returns the new name, or "" and the reason in `why`.
  std::string moveAside(const std::string& path, const std::string& tag, std::string& why) const;

  // The window's fullscreen wish: the game sets it, the window backend follows it.
  void setFullscreen(bool on) { fullscreen_ = on; }
  bool fullscreen() const { return fullscreen_; }

  // Debug log: one line each; kept in memory and echoed to stderr unless quiet.
  void log(const std::string& line);
  const std::vector<std::string>& logLines() const { return logLines_; }
  void setLogEcho(bool echo) { echo_ = echo; }

  // Ends the app after the current frame.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  static std::string defaultDataDir();

 private:
  std::string dataDir_;
  std::vector<std::string> logLines_;
  bool echo_ = true;
  bool quitRequested_ = false;
  bool fullscreen_ = false;
};

}  // namespace platform
