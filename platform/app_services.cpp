#include "platform/app_services.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

std::vector<unsigned char> File::readAll() {
  std::vector<unsigned char> out;
  if (!f_) return out;
  unsigned char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f_)) > 0) out.insert(out.end(), buf, buf + n);
  return out;
}

bool File::sync() {
  if (!f_ || std::fflush(f_) != 0) return false;
  return ::fsync(::fileno(f_)) == 0;
}

bool File::close() {
  if (!f_) return true;
  bool ok = std::fclose(f_) == 0;
  f_ = nullptr;
  return ok;
}

double AppServices::systemSteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t AppServices::systemWallSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string AppServices::defaultDataDir(std::string* why) {
  // The XDG base directory rules: a relative XDG_DATA_HOME is ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/reelside";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
    home = pw->pw_dir;  // HOME unset: the home the system's user list gives
  } else {
    if (why) *why = "no data directory: HOME is not set and the user has no home directory; name one with --data-dir";
    return {};
  }
  return home + "/.local/share/reelside";
}

AppServices::AppServices(std::string dataDir)
    : dataDir_(dataDir.empty() ? defaultDataDir(&dataDirError_) : std::move(dataDir)) {
  if (dataDir_.empty()) return;  // no home: nothing is written (see dataDirError)
  while (dataDir_.size() > 1 && dataDir_.back() == '/') dataDir_.pop_back();
  // Room for the longest name the game gives a file in it (a save's
  // temporary, "PlayerData.brn.tmp-<pid>-<n>", stays under 50 bytes): a
  // directory whose files could not be named is not made.
  constexpr std::size_t kLongestFileName = 64;
  if (dataDir_.size() + 1 + kLongestFileName >= PATH_MAX) {
    dataDirError_ = "cannot create the data directory " + dataDir_ +
                    ": name too long (its files' names would pass the system's limit of " +
                    std::to_string(PATH_MAX) + " bytes)";
    return;
  }
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  // Kept for the save's failure line: it names the real cause.
  if (ec)
    dataDirError_ =
        "cannot create the data directory " + dataDir_ + ": " + whyNotADirectory(dataDir_, ec.value());
}

bool AppServices::fileExists(const std::string& path) const {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::unique_ptr<File> AppServices::createFile(const std::string& path) const {
  std::FILE* f = std::fopen(path.c_str(), "w+b");
  return f ? std::make_unique<File>(f) : nullptr;
}

std::unique_ptr<File> AppServices::openFile(const std::string& path) const {
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) f = std::fopen(path.c_str(), "rb");  // a read-only file can still be read
  return f ? std::make_unique<File>(f) : nullptr;
}

namespace {

constexpr int kCreateNewFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
constexpr mode_t kNewFileMode = 0644;

class SystemFileSystem final : public FileSystemCalls {
 public:
  int createNew(const std::string& path) override {
    return ::open(path.c_str(), kCreateNewFlags, kNewFileMode);
  }
  ssize_t write(int fd, const void* data, std::size_t n) override { return ::write(fd, data, n); }
  int fsync(int fd) override { return ::fsync(fd); }
  int close(int fd) override { return ::close(fd); }
  int rename(const std::string& from, const std::string& to) override { return ::rename(from.c_str(), to.c_str()); }
  int unlink(const std::string& path) override { return ::unlink(path.c_str()); }
  int openDirectory(const std::string& path) override {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
};

// Follows symbolic links at `path` to the file they name (which may not
// exist yet), so that a replace keeps the links the player made. A loop (or
// a chain too long to follow) ends on a link.
std::string finalTarget(const std::string& path) {
  // Most saves replace a plain file: one lstat tells, without building paths.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  fs::path p = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p.string();
    fs::path to = fs::read_symlink(p, ec);
    if (ec) return p.string();
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p.string();  // a loop: the rename below reports it
}

// The directory holding `path`, as the system opens it: "." for a bare name.
std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

const char* const kTemporaryTag = ".tmp-";

// What a file of this mode is, in words.
const char* kindOf(mode_t mode) {
  return S_ISREG(mode)                    ? "a plain file"
         : S_ISLNK(mode)                  ? "a loop of symbolic links"  // a link left once links are followed
         : S_ISDIR(mode)                  ? "a directory"
         : S_ISFIFO(mode)                 ? "a FIFO"
         : S_ISSOCK(mode)                 ? "a socket"
         : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                          : "not a plain file";
}

// Why the thing at `target` (reached from `path` through links, or `path`
// itself) must not be replaced, or "" when it is a plain file or nothing.
std::string notReplaceable(const std::string& path, const std::string& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno == ENOENT && target == path) return {};  // nothing there: the file is created
    if (errno == ENOENT) return path + " is a symbolic link to nothing, not a plain file; it is left as it is";
    if (errno == ENAMETOOLONG) return "cannot write " + path + ": name too long";
    return "cannot look at " + path + ": " + std::strerror(errno);
  }
  if (S_ISREG(st.st_mode)) return {};
  return path + (target == path ? " is " : " leads to ") + kindOf(st.st_mode) +
         ", not a plain file; it is left as it is";
}

}  // namespace

// The machine's calls, with the names directly inside the locked data
// directory reached through its descriptor: a write that was under way when
// the directory was moved lands in the directory the game locked, never in
// whatever stands at its old path now. Each write checks, as it creates its
// temporary, that the path still names the locked directory; from the first
// that finds it does not, every write is refused.
class LockedDirectoryCalls final : public FileSystemCalls {
 public:
  LockedDirectoryCalls(int dirFd, const std::string& dir, const struct stat& locked)
      : fd_(dirFd),
        device_(locked.st_dev),
        inode_(locked.st_ino),
        dir_(dir),
        prefix_(dir == "/" ? dir : dir + "/") {}
  // Every write starts here, also one of a file a link in the directory
  // leads out of it to: a link found at the old path may be another copy's.
  int createNew(const std::string& path) override {
    if (!moved_.load(std::memory_order_relaxed) && !stillNamed())
      moved_.store(true, std::memory_order_release);
    if (moved()) {
      errno = ESTALE;
      return -1;
    }
    if (const char* name = inside(path)) return ::openat(fd_, name, kCreateNewFlags, kNewFileMode);
    return sys().createNew(path);
  }
  ssize_t write(int fd, const void* data, std::size_t n) override { return sys().write(fd, data, n); }
  int fsync(int fd) override { return sys().fsync(fd); }
  int close(int fd) override { return sys().close(fd); }
  int rename(const std::string& from, const std::string& to) override {
    const char* a = inside(from);
    const char* b = inside(to);
    if (a && b) return ::renameat(fd_, a, fd_, b);
    return sys().rename(from, to);
  }
  int unlink(const std::string& path) override {
    if (const char* name = inside(path)) return ::unlinkat(fd_, name, 0);
    return sys().unlink(path);
  }
  int openDirectory(const std::string& path) override {
    if (path == dir_) return ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    return sys().openDirectory(path);
  }
  std::string refusal() const override { return moved() ? movedReason() : std::string(); }

  // A write found the directory moved (read on any thread).
  bool moved() const { return moved_.load(std::memory_order_acquire); }
  // Whether the path names the locked directory now.
  bool stillNamed() const {
    struct stat now {};
    return ::stat(dir_.c_str(), &now) == 0 && now.st_dev == device_ && now.st_ino == inode_;
  }
  std::string movedReason() const {
    return "the data directory " + dir_ + " was moved or replaced while the game ran";
  }

 private:
  static FileSystemCalls& sys() { return systemFileSystem(); }
  // The name within the directory when `path` is directly inside it, else null.
  const char* inside(const std::string& path) const {
    if (path.size() <= prefix_.size() || path.compare(0, prefix_.size(), prefix_) != 0) return nullptr;
    const char* name = path.c_str() + prefix_.size();
    return std::strchr(name, '/') ? nullptr : name;
  }
  const int fd_;
  const dev_t device_;
  const ino_t inode_;
  const std::string dir_, prefix_;
  std::atomic<bool> moved_{false};
};

FileSystemCalls& systemFileSystem() {
  static SystemFileSystem calls;
  return calls;
}

std::string whyNotAPlainFile(const std::string& path) { return notReplaceable(path, finalTarget(path)); }

std::string whyNotADirectory(const std::string& path, int err) {
  switch (err) {
    case ENAMETOOLONG:
      return "name too long";
    case ELOOP:
      return "a loop of symbolic links";
    case EACCES:
    case EPERM:
      return "permission denied";
    case ENOTDIR:
    case EEXIST:
      break;
    default:
      return std::strerror(err);
  }
  for (std::string p = path; p != "/" && p != "."; p = directoryOf(p)) {
    const std::string what = p == path ? "it" : p;
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) break;
      return what + " is " + kindOf(st.st_mode) + ", not a directory";
    }
    if (errno == ELOOP) return what + " is a loop of symbolic links";
    if (errno == ENOENT && ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      return what + " is a symbolic link to nothing";
  }
  return std::strerror(err);
}

std::string replaceFileAtomically(const std::string& linkPath, const std::vector<unsigned char>& bytes,
                                  FileSystemCalls& calls) {
  const std::string path = finalTarget(linkPath);
  // Renaming over a device node or a FIFO would destroy it (as root, a
  // system file): only a plain file is ever replaced.
  if (std::string why = notReplaceable(linkPath, path); !why.empty()) return why;
  // Unique per process and per write, and created exclusively, so two copies
  // of the game (or two saves) never write into one temporary.
  static unsigned long serial = 0;
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = path + kTemporaryTag + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    fd = calls.createNew(tmp);
    if (fd < 0 && errno != EEXIST) break;
  }
  // The reasons name the file being replaced, not the temporary, whose name
  // changes with every try: the same fault gives the same line.
  if (fd < 0) {
    if (std::string why = calls.refusal(); !why.empty()) return why;
    return "cannot create a temporary file for " + path + ": " + std::strerror(errno);
  }
  auto fail = [&](const std::string& what, bool open) {
    std::string why = what + ": " + std::strerror(errno);
    if (open) calls.close(fd);
    calls.unlink(tmp);
    return why;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = calls.write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return fail("cannot write the temporary file for " + path, true);
    }
    done += static_cast<std::size_t>(n);
  }
  if (calls.fsync(fd) != 0) return fail("cannot flush the temporary file for " + path, true);
  if (calls.close(fd) != 0) return fail("cannot close the temporary file for " + path, false);
  if (calls.rename(tmp, path) != 0) return fail("cannot replace " + path, false);
  // Make the rename itself durable. The new file is in place whatever
  // happens now; a failure here only means a power cut could still undo it.
  int dfd = calls.openDirectory(directoryOf(path));
  if (dfd >= 0) {
    calls.fsync(dfd);
    calls.close(dfd);
  }
  return {};
}

void removeLeftoverTemporaries(const std::string& linkPath) {
  const fs::path path = finalTarget(linkPath);
  const std::string prefix = path.filename().string() + kTemporaryTag;
  const std::string older = path.filename().string() + ".tmp";  // the one fixed name of earlier versions
  std::error_code ec;
  fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::error_code ignored;
    if ((name.rfind(prefix, 0) == 0 || name == older) && fs::is_regular_file(it->symlink_status(ignored))) fs::remove(it->path(), ignored);
  }
}

void AppServices::writeFileAtomic(const std::string& path, std::vector<unsigned char> bytes, WriteDone done,
                                  AppendedText after) {
  std::vector<FileContents> files;
  files.push_back({path, std::move(bytes)});
  writeFilesAtomic(std::move(files), std::move(done), std::move(after));
}

void AppServices::writeFilesAtomic(std::vector<FileContents> files, WriteDone done, AppendedText after) {
  // Without a data directory a file's name would hang from the root; the
  // text that was to follow it still goes out.
  // A write found the data directory moved (one atomic load: the check
  // itself is made by each write as it starts, off the frame loop).
  const bool moved = lockedCalls_ && lockedCalls_->moved();
  if (dataDir_.empty() || moved) {
    // Another copy may have started on what stands at the path now: no
    // file of this run goes there. The game ends; its way out reports it.
    const std::string why = moved ? lockedCalls_->movedReason() : dataDirError_;
    if (moved && !movedReported_) {
      movedReported_ = true;
      log(why + "; nothing more is saved, and the game ends");
      quit();
    }
    if (done) done(why);
    if (!after.empty()) writer_->append(files.empty() ? std::string() : files.front().path, std::move(after));
    return;
  }
  FileSystemCalls& calls = lockedCalls_ && calls_ == &systemFileSystem() ? *lockedCalls_ : *calls_;
  writer_->writeFiles(std::move(files), calls, std::move(done), std::move(after));
}

std::string AppServices::writeFileAtomic(const std::string& path, const std::vector<unsigned char>& bytes) {
  // The inline writer answers before the hand-over returns; a writer off the
  // frame loop answers in a later frame, when only the log can tell.
  struct Answer {
    bool returned = false;
    std::optional<std::string> error;
  };
  auto answer = std::make_shared<Answer>();
  writeFileAtomic(path, bytes, [this, path, answer](const std::string& error) {
    if (!answer->returned) {
      answer->error = error;
      return;
    }
    std::string& last = writeFailures_[path];
    const bool repeat = error == last;
    last = error;
    if (!error.empty() && !repeat) log("Could not write " + path + " (" + error + ")");
  });
  answer->returned = true;
  return answer->error.value_or(std::string());
}

void AppServices::setFileWriter(std::unique_ptr<FileWriter> writer) {
  writer_->waitUntilWritten();
  writer_ = writer ? std::move(writer) : makeInlineFileWriter();
}

std::string AppServices::lockDataDir() {
  if (lockFd_ >= 0) return {};
  if (dataDir_.empty() || !dataDirError_.empty()) return dataDirError_;
  // The game lists the directory (for temporaries left by a kill), makes
  // files in it and opens them: a directory it may not use so would fail
  // at its first file, so it is refused here, in one line.
  std::vector<std::string> denied;
  for (auto [mode, what] :
       {std::pair{R_OK, "list"}, std::pair{W_OK, "write into"}, std::pair{X_OK, "enter"}}) {
    if (::access(dataDir_.c_str(), mode) == 0) continue;
    if (errno == EROFS)
      return "cannot use the data directory " + dataDir_ + ": it is on a read-only file system";
    if (errno != EACCES)
      return "cannot use the data directory " + dataDir_ + ": " + whyNotADirectory(dataDir_, errno);
    denied.push_back(what);
  }
  if (!denied.empty()) {
    std::string may = denied[0];
    for (std::size_t i = 1; i < denied.size(); ++i)
      may += (i + 1 < denied.size() ? ", " : " or ") + denied[i];
    return "cannot use the data directory " + dataDir_ + ": permission denied (the game may not " + may +
           " it)";
  }
  int fd = ::open(dataDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "cannot open the data directory " + dataDir_ + ": " + whyNotADirectory(dataDir_, errno);
  auto fail = [fd](std::string why) {
    ::close(fd);
    return why;
  };
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    if (err == EWOULDBLOCK)
      return fail("the data directory " + dataDir_ + " is in use by another copy of the game");
    return fail("cannot lock the data directory " + dataDir_ + ": " + std::strerror(err));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    return fail("cannot look at the data directory " + dataDir_ + ": " + std::strerror(errno));
  lockedCalls_ = std::make_unique<LockedDirectoryCalls>(fd, dataDir_, st);
  lockFd_ = fd;
  return {};
}

std::string AppServices::dataDirMoved() const {
  if (!lockedCalls_ || (!lockedCalls_->moved() && lockedCalls_->stillNamed())) return {};
  return lockedCalls_->movedReason();
}

AppServices::~AppServices() {
  // Every write reaches the disk while the directory is still ours.
  writer_.reset();
  if (lockFd_ >= 0) ::close(lockFd_);  // closing releases the lock
}

std::string AppServices::renameFile(const std::string& from, const std::string& to) const {
  if (std::string moved = dataDirMoved(); !moved.empty()) return moved;
  if (calls_->rename(from, to) != 0) return std::strerror(errno);
  return {};
}

std::string AppServices::moveAside(const std::string& path, const std::string& tag, std::string& why) const {
  for (int n = 1; n <= 9999; ++n) {
    std::string target = path + "." + tag + "-" + std::to_string(n);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    why = renameFile(path, target);
    return why.empty() ? target : std::string();
  }
  why = "no free name left";
  return {};
}

bool AppServices::setAsideDamaged(const std::string& what, const std::string& path, const std::string& why,
                                  const std::string& then) {
  std::string moveWhy;
  const std::string movedTo = moveAside(path, "damaged", moveWhy);
  log(what + ": " + path + " is damaged (" + why + "); " + then + ", the file was " +
      (movedTo.empty() ? "not moved aside (" + moveWhy + ")" : "moved to " + movedTo));
  return !movedTo.empty();
}

void AppServices::log(const std::string& text) {
  note(text);
  if (echo_) std::cerr << logLines_.back() << '\n';
}

void AppServices::note(const std::string& text) {
  // Lines often quote what a file holds (a member name of a damaged save):
  // control codes are written escaped, so every entry stays one plain line.
  std::string line;
  line.reserve(text.size());
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) {
      line += c;
      continue;
    }
    char buf[8];
    std::snprintf(buf, sizeof buf, c == '\n' ? "\\n" : "\\x%02x", u);
    line += buf;
  }
  logLines_.push_back(line);
  if (logLines_.size() > 4096) logLines_.erase(logLines_.begin(), logLines_.begin() + 2048);
}

}  // namespace platform
