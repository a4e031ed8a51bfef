#include "platform/web/web_storage.h"

#include <cstdint>
#include <deque>

#include "platform/app_services.h"
#include "platform/file_writer.h"

extern "C" {
// web_library.js
void reelside_web_storage_flush(double upTo);
double reelside_web_storage_stored();
double reelside_web_storage_failed();
int reelside_web_storage_persistent();
}

namespace platform {

namespace {

// Writes are numbered as handed over; the page says up to which number its
// copies have been stored (or have failed).
class PageFileWriter final : public FileWriter {
 public:
  void writeFiles(std::vector<FileContents> files, FileSystemCalls& calls, WriteDone done,
                  AppendedText after) override {
    // In the page's memory a replace takes microseconds: done here, in
    // order, so no write waits and none is dropped for a newer one; its
    // text follows the first file at once, as on the desktop.
    std::string error = replaceFilesInOrder(files, calls, [&after] { appendNow(after); });
    ++handed_;
    written_.push_back({handed_, std::move(error), std::move(done)});
    if (written_.back().error.empty()) reelside_web_storage_flush(double(handed_));
  }

  void deliverFinished() override {
    const double stored = reelside_web_storage_stored(), failed = reelside_web_storage_failed();
    while (!written_.empty()) {
      Written& w = written_.front();
      if (w.error.empty() && double(w.number) > stored) {
        if (double(w.number) > failed) break;  // its copy is still on its way
        w.error = "the browser's storage did not keep it";
      }
      Written done = std::move(w);
      written_.pop_front();
      if (done.done) done.done(done.error);
    }
  }

  // A page cannot wait for IndexedDB: every file is whole in the page's file
  // system, and its copy into the browser's storage follows by itself.
  void waitUntilWritten() override {
    while (!written_.empty()) {
      Written done = std::move(written_.front());
      written_.pop_front();
      if (done.done) done.done(done.error);
    }
  }

  std::size_t pending() const override { return written_.size(); }

  // Every write handed over is already in the page's file system.
  void append(const std::string&, AppendedText text) override { appendNow(text); }

 private:
  static void appendNow(AppendedText& text) {
    if (!text.empty()) text.file->append(text.text);
    text = {};
  }

  struct Written {
    uint64_t number;
    std::string error;
    WriteDone done;
  };
  std::deque<Written> written_;
  uint64_t handed_ = 0;
};

}  // namespace

std::unique_ptr<FileWriter> makeBackgroundFileWriter() { return std::make_unique<PageFileWriter>(); }

bool webStoragePersistent() { return reelside_web_storage_persistent() != 0; }

}  // namespace platform
