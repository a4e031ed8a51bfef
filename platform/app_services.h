// AppServices: what the app asks of the machine it runs on: a persistent data
// directory (with a lock, so two copies never share one), files, a debug log
// of single lines, and ending the app.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_writer.h"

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
  // Why the last createNew failed, when these calls refused it themselves
  // rather than the system: the write's reason then says this, not errno's.
  virtual std::string refusal() const { return {}; }
};

// The machine's calls within a locked data directory (see lockDataDir).
class LockedDirectoryCalls;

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
// points to is replaced. Only a plain file is replaced, or one created where
// there is nothing: a directory, device, FIFO or socket, a link to one of
// them, a link to nothing or a loop of links is left untouched and named in
// the reason. Returns an empty string on success, else the reason; a failed
// replace leaves no temporary behind.
std::string replaceFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes,
                                  FileSystemCalls& calls = systemFileSystem());

// Why `path` must not be written as a plain file: it is (or a symbolic link
// at it leads to) a directory, device, FIFO or socket, nothing at all, or a
// loop of links, or its name is too long. Empty when it is a plain file or
// nothing is there. Files the game streams (its logs) are checked with it;
// replaceFileAtomically checks the same.
std::string whyNotAPlainFile(const std::string& path);

// Why `path` cannot serve as a directory, in plain words, given the error
// (errno) that creating or opening it gave: "name too long", "a loop of
// symbolic links", "permission denied", and for a name taken by something
// else what stands there ("it is a FIFO, not a directory") or at the first
// of its parents that is no directory.
std::string whyNotADirectory(const std::string& path, int err);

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
  // Every file the game keeps is written through these two, and so through
  // one FileWriter (see its contract in file_writer.h): writes of any files
  // reach the disk in the order they were handed over, newest wins per file,
  // each replaced as replaceFileAtomically does, through the calls set with
  // setFileSystem.
  //
  // Hands the write over; `done` is told how it ended, on the frame loop's
  // thread (before this returns with the inline writer). `after` is
  // appended once the file is in place (or the write failed).
  void writeFileAtomic(const std::string& path, std::vector<unsigned char> bytes, WriteDone done,
                       AppendedText after = {});
  // Several files as one write (FileWriter::writeFiles): replaced in order,
  // `after` appended once the first is in place.
  void writeFilesAtomic(std::vector<FileContents> files, WriteDone done, AppendedText after = {});
  // Hands `text` over to be appended once the write of `behind` handed over
  // last is on the disk (FileWriter::append).
  void appendBehind(const std::string& behind, AppendedText text) { writer_->append(behind, std::move(text)); }
  // The same without a callback. Returns the reason the write failed when
  // that is known on return (always, with the inline writer), else "" (done,
  // or on its way); a failure found later is logged as one line, and not
  // again while the same failure repeats for the same file.
  std::string writeFileAtomic(const std::string& path, const std::vector<unsigned char>& bytes);
  // Tests put a file system that fails or crashes on demand here; it is used
  // by the writes handed over from now on.
  void setFileSystem(FileSystemCalls* calls) { calls_ = calls ? calls : &systemFileSystem(); }
  // The writer of the writes handed over from now on; the writes the old one
  // holds are finished first. The services start with the inline writer.
  void setFileWriter(std::unique_ptr<FileWriter> writer);
  // Delivers the results of finished writes (the frame loop calls it every frame).
  void deliverFinishedWrites() const { writer_->deliverFinished(); }
  // Waits until every write handed over is on the disk and its result delivered.
  void waitUntilWritten() const { writer_->waitUntilWritten(); }
  // Writes handed over whose results are not delivered yet (how far the
  // disk is behind the game).
  std::size_t pendingWrites() const { return writer_->pending(); }
  // Why the data directory could not be created; empty when it exists.
  const std::string& dataDirError() const { return dataDirError_; }
  // Takes the data directory's advisory lock for as long as these services
  // live. Empty on success, else the reason, in one line naming the
  // directory: it could not be created (dataDirError), it is not a
  // directory, the game may not read, write or enter it, or another copy of
  // the game holds it. From then on the machine's own writes reach the
  // directory through the locked descriptor, wherever it is moved, and
  // those that start once persistentDataPath() no longer names it are
  // refused (see dataDirMoved).
  std::string lockDataDir();
  // Empty while the locked data directory is still the one its path names
  // (or nothing is locked), else "the data directory <path> was moved or
  // replaced while the game ran". Each write checks it as it starts; once a
  // write is refused for it, so is every later one, and the first hand-over
  // after it logs the reason once and asks the app to quit.
  std::string dataDirMoved() const;
  // Renames a file; an empty string on success, else the reason (refused,
  // as writes are, once the data directory was moved: see dataDirMoved).
  std::string renameFile(const std::string& from, const std::string& to) const;
  // Renames a damaged or foreign file to the first free "<path>.<tag>-<n>",
  // never over an earlier one. Returns the new name, or "" and the reason in `why`.
  std::string moveAside(const std::string& path, const std::string& tag, std::string& why) const;
  // A file the game keeps beside its save (the settings, the session, the
  // gift) found damaged: moved aside as "damaged", with one line logged,
  // "<what>: <path> is damaged (<why>); <then>, the file was moved to <name>"
  // (or "not moved aside (<reason>)"). True when it was moved, so that a
  // fresh one may be written in its place.
  bool setAsideDamaged(const std::string& what, const std::string& path, const std::string& why,
                       const std::string& then);

  // The window's fullscreen wish: the game sets it, the window backend follows it.
  void setFullscreen(bool on) { fullscreen_ = on; }
  bool fullscreen() const { return fullscreen_; }

  // Debug log: one line each (control codes in `text` are written escaped,
  // "\n" as "\\n"), kept in memory. `log` tells a person of something
  // wrong (a damaged file, a failed save) and is echoed to stderr unless
  // quiet; `note` is for the log alone (the save path, the screen shown), so
  // that a normal start and play leave the terminal quiet.
  void log(const std::string& text);
  void note(const std::string& text);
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
  // A clock that only goes forward, in seconds from an arbitrary start: the
  // machine's steady clock unless one of its own was set (a run on the
  // simulated clock sets the frame loop's). Timers that must not move with
  // the wall clock (the gift's wait within a run) read it.
  double steadySeconds() const { return steadyClock_ ? steadyClock_() : systemSteadySeconds(); }
  void setSteadyClock(std::function<double()> clock) { steadyClock_ = std::move(clock); }
  static double systemSteadySeconds();

  // Ends the app after the current frame.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Takes the request back: a browser page is left by the browser alone.
  void cancelQuit() { quitRequested_ = false; }

  // $XDG_DATA_HOME/reelside when XDG_DATA_HOME is an absolute path, else
  // ~/.local/share/reelside, with ~ from HOME or, when HOME is unset, from the
  // system's user list. Empty, with the reason in `why`, when there is no home.
  static std::string defaultDataDir(std::string* why = nullptr);

 private:
  std::string dataDirError_;  // before dataDir_, which may set it as it is made
  std::string dataDir_;
  FileSystemCalls* calls_ = &systemFileSystem();
  // The failure logged last for each file written without a callback.
  std::map<std::string, std::string> writeFailures_;
  int lockFd_ = -1;
  bool movedReported_ = false;
  // The machine's calls within the locked directory (set by lockDataDir).
  std::unique_ptr<LockedDirectoryCalls> lockedCalls_;
  std::vector<std::string> logLines_;
  bool echo_ = true;
  bool quitRequested_ = false;
  bool fullscreen_ = false;
  std::function<int64_t()> wallClock_;
  std::function<double()> steadyClock_;
  // Last: destroyed first, once every write it holds is on the disk.
  std::unique_ptr<FileWriter> writer_ = makeInlineFileWriter();
};

}  // namespace platform
