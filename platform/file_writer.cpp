// The inline writer: the write done where it is handed over.
#include "platform/file_writer.h"

#include "platform/app_services.h"

namespace platform {

namespace {

class InlineFileWriter final : public FileWriter {
 public:
  void write(std::string path, std::vector<unsigned char> bytes, FileSystemCalls& calls, WriteDone done,
             AppendedText after) override {
    std::string error = replaceFileAtomically(path, bytes, calls, [&after] { appendNow(after); });
    appendNow(after);  // the replace failed before its rename: the text still goes out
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

std::unique_ptr<FileWriter> makeInlineFileWriter() { return std::make_unique<InlineFileWriter>(); }

}  // namespace platform
