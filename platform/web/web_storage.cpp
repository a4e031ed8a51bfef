#include "platform/web/web_storage.h"

#include <emscripten.h>

extern "C" {
// web_library.js
void reelside_web_storage_flush();
int reelside_web_storage_persistent();
}

namespace platform {

namespace {

class WebFileSystem final : public FileSystemCalls {
 public:
  int createNew(const std::string& path) override { return system().createNew(path); }
  ssize_t write(int fd, const void* data, std::size_t n) override { return system().write(fd, data, n); }
  int fsync(int fd) override { return system().fsync(fd); }
  int close(int fd) override { return system().close(fd); }
  // The rename completes a replace: the new file is whole under its name.
  int rename(const std::string& from, const std::string& to) override {
    int r = system().rename(from, to);
    if (r == 0) reelside_web_storage_flush();
    return r;
  }
  int unlink(const std::string& path) override { return system().unlink(path); }
  int openDirectory(const std::string& path) override { return system().openDirectory(path); }

 private:
  static FileSystemCalls& system() { return systemFileSystem(); }
};

}  // namespace

FileSystemCalls& webFileSystem() {
  static WebFileSystem calls;
  return calls;
}

bool webStoragePersistent() { return reelside_web_storage_persistent() != 0; }

}  // namespace platform
