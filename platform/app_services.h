// AppServices: what the app asks of the machine it runs on: a persistent data
// directory (with a lock, so two copies never share one), files, a debug log
// of single lines, and ending the app.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

// The system calls a file replace makes, one by one, so that tests can fail
// any of them or cut the power after any of them. Each returns what the POSIX
// call of the same name returns and sets errno the same way.
class FileSystemCalls {
 public:
  virtual ~FileSystemCalls() = default;
  // Creates a new file for writing; fails with EEXIST if the name is taken.
  virtual int createNew(const std::string& path) = 0;
  virtual ssize_t write(int fd, const void* data, std::size_t n) = 0;
  virtual int fsync(int fd) = 0;
  virtual int close(int fd) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int unlink(const std::string& path) = 0;
  // Opens a directory so that its entries can be flushed with fsync.
  virtual int openDirectory(const std::string& path) = 0;
};

// The machine's own calls.
FileSystemCalls& systemFileSystem();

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
// is complete: a temporary beside it with a name no other writer uses
// ("<name>.tmp-<pid>-<n>"), flushed to disk, renamed over it, and the
// directory flushed. A symbolic link at `path` stays a link: the file it
// points to is replaced. Returns an empty string on success, else the reason;
// a failed replace leaves no temporary behind.
std::string replaceFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes,
                                  FileSystemCalls& calls = systemFileSystem());

// Removes the temporaries that replaces of `path` left when the game was
// killed in the middle of one. Only safe while no other copy writes `path`
// (the data directory's lock sees to that).
void removeLeftoverTemporaries(const std::string& path);

class AppServices {
 public:
  // `dataDir` empty: the XDG data directory of the game
  // ($XDG_DATA_HOME/reelside or ~/.local/share/reelside), created on demand.
  explicit AppServices(std::string dataDir = "");
  ~AppServices();
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  // The persistent data directory, without a trailing slash.
  const std::string& persistentDataPath() const { return dataDir_; }
  bool fileExists(const std::string& path) const;
  // Creates the file, or empties an existing one; read and write access.
  std::unique_ptr<File> createFile(const std::string& path) const;
  // Opens an existing file with read and write access; null if it cannot.
  std::unique_ptr<File> openFile(const std::string& path) const;
  // See replaceFileAtomically; made through the calls set with setFileSystem.
  std::string writeFileAtomic(const std::string& path, const std::vector<unsigned char>& bytes) const {
    return replaceFileAtomically(path, bytes, *calls_);
  }
  // Tests put a file system that fails or crashes on demand here.
  void setFileSystem(FileSystemCalls* calls) { calls_ = calls ? calls : &systemFileSystem(); }
  // Why the data directory could not be created; empty when it exists.
  const std::string& dataDirError() const { return dataDirError_; }
  // Takes the data directory's advisory lock for as long as these services
  // live. Empty on success, else the reason (another copy of the game holds it).
  std::string lockDataDir();
  // Renames a file; an empty string on success, else the reason.
  std::string renameFile(const std::string& from, const std::string& to) const;
  // Renames a damaged or foreign file to the first free "<path>.<tag>-<n>",
  // never over an earlier one. Returns the new name, or "" and the reason in `why`.
  std::string moveAside(const std::string& path, const std::string& tag, std::string& why) const;

  // The window's fullscreen wish: the game sets it, the window backend follows it.
  void setFullscreen(bool on) { fullscreen_ = on; }
  bool fullscreen() const { return fullscreen_; }

  // Debug log: one line each (control codes in `text` are written escaped,
  // "\n" as "\\n"); kept in memory and echoed to stderr unless quiet.
  void log(const std::string& text);
  const std::vector<std::string>& logLines() const { return logLines_; }
  void setLogEcho(bool echo) { echo_ = echo; }

  // Real time, in whole seconds since 1970 UTC: the machine's clock unless a
  // clock of its own was set. Only timers of real time (the free gift) read
  // it; play itself runs on the frame loop's clock.
  int64_t wallSeconds() const { return wallClock_ ? wallClock_() : systemWallSeconds(); }
  // A run on the simulated clock sets a simulated wall clock, so it stays
  // repeatable. Null restores the machine's clock.
  void setWallClock(std::function<int64_t()> clock) { wallClock_ = std::move(clock); }
  static int64_t systemWallSeconds();

  // Ends the app after the current frame.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  static std::string defaultDataDir();

 private:
  std::string dataDir_;
  std::string dataDirError_;
  FileSystemCalls* calls_ = &systemFileSystem();
  int lockFd_ = -1;
  std::vector<std::string> logLines_;
  bool echo_ = true;
  bool quitRequested_ = false;
  bool fullscreen_ = false;
  std::function<int64_t()> wallClock_;
};

}  // namespace platform
