#include "platform/app_services.h"

#include <cerrno>
#include <chrono>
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
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  // Kept for the save's failure line: it names the real cause.
  if (ec) dataDirError_ = "cannot create the data directory " + dataDir_ + ": " + ec.message();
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

class SystemFileSystem final : public FileSystemCalls {
 public:
  int createNew(const std::string& path) override {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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
  const char* what = S_ISREG(st.st_mode)    ? nullptr
                     : S_ISLNK(st.st_mode)  ? "a loop of symbolic links"
                     : S_ISDIR(st.st_mode)  ? "a directory"
                     : S_ISFIFO(st.st_mode) ? "a FIFO"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                  : "not a plain file";
  if (!what) return {};
  return path + (target == path ? " is " : " leads to ") + what + ", not a plain file; it is left as it is";
}

}  // namespace

FileSystemCalls& systemFileSystem() {
  static SystemFileSystem calls;
  return calls;
}

std::string whyNotAPlainFile(const std::string& path) { return notReplaceable(path, finalTarget(path)); }

std::string replaceFileAtomically(const std::string& linkPath, const std::vector<unsigned char>& bytes,
                                  FileSystemCalls& calls, const std::function<void()>& beforeRename,
                                  const std::function<void()>& afterRename) {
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
  if (fd < 0) return "cannot create a temporary file for " + path + ": " + std::strerror(errno);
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
  if (beforeRename) beforeRename();
  if (calls.rename(tmp, path) != 0) return fail("cannot replace " + path, false);
  if (afterRename) afterRename();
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
  // Without a data directory a file's name would hang from the root; the
  // text that was to follow it still goes out.
  if (dataDir_.empty()) {
    if (done) done(dataDirError_);
    if (!after.empty()) writer_->append(path, std::move(after));
    return;
  }
  writer_->write(path, std::move(bytes), *calls_, std::move(done), std::move(after));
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
  int fd = ::open(dataDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "cannot open the data directory " + dataDir_ + ": " + std::strerror(errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return "the data directory " + dataDir_ + " is in use by another copy of the game";
    return "cannot lock the data directory " + dataDir_ + ": " + std::strerror(err);
  }
  lockFd_ = fd;
  return {};
}

AppServices::~AppServices() {
  // Every write reaches the disk while the directory is still ours.
  writer_.reset();
  if (lockFd_ >= 0) ::close(lockFd_);  // closing releases the lock
}

std::string AppServices::renameFile(const std::string& from, const std::string& to) const {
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
