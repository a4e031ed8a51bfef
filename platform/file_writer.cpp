// The inline writer: the write done where it is handed over.
#include "platform/file_writer.h"

#include "platform/app_services.h"

namespace platform {

namespace {

class InlineFileWriter final : public FileWriter {
 public:
  void write(std::string path, std::vector<unsigned char> bytes, FileSystemCalls& calls, WriteDone done) override {
    std::string error = replaceFileAtomically(path, bytes, calls);
    if (done) done(error);
  }
  void deliverFinished() override {}
  void waitUntilWritten() override {}
  std::size_t pending() const override { return 0; }
};

}  // namespace

std::unique_ptr<FileWriter> makeInlineFileWriter() { return std::make_unique<InlineFileWriter>(); }

}  // namespace platform
