// The inline writer: the write done where it is handed over.
#include "platform/file_writer.h"

#include "platform/app_services.h"

namespace platform {

namespace {

// Finishes each write on the caller's thread before returning, so nothing is ever pending and
// delivering or waiting has nothing to do.
class InlineFileWriter final : public FileWriter {
 public:
  void writeFiles(std::vector<FileContents> files, FileSystemCalls& calls, WriteDone done,
                  AppendedText after) override {
    std::string error = replaceFilesInOrder(files, calls, [&after] { appendNow(after); });
    if (done) done(error);
  }
  void append(const std::string&, AppendedText text) override { appendNow(text); }
  void deliverFinished() override {}
  void waitUntilWritten() override {}
  std::size_t pending() const override { return 0; }

 private:
  static void appendNow(AppendedText& text) {
    if (!text.empty()) text.file->append(text.text);
    text = {};
  }
};

}  // namespace

std::string replaceFilesInOrder(const std::vector<FileContents>& files, FileSystemCalls& calls,
                                const std::function<void()>& between) {
  std::string error;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string why = replaceFileAtomically(files[i].path, files[i].bytes, calls);
    // Later files are still replaced after a failure; if the second and third fail, the second's
    // reason is returned.
    if (error.empty()) error = std::move(why);
    // Runs even when the first file failed, so the text handed over is still appended.
    if (i == 0 && between) between();
  }
  // With no files the loop never ran, so this is the one call.
  if (files.empty() && between) between();
  return error;
}

std::unique_ptr<FileWriter> makeInlineFileWriter() { return std::make_unique<InlineFileWriter>(); }

}  // namespace platform
