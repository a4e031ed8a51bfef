// The spin log's file: a batch of lines that cannot be written whole (a
// full disk, a file size limit) is cut off again, so the log never ends in
// half a line, and the failure is kept.
#include "platform/log_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace {

std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(LogFile, ABatchThatDoesNotFitLeavesNoHalfLine) {
  testing_support::TempDir dir;
  const std::filesystem::path path = dir.path() / "spins.jsonl";
  // In a child, so that its file size limit (the disk that fills up) stays its own.
  pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    platform::LogFile log;
    if (log.open(path.string()) != 0) ::_exit(10);
    log.append("{\"spin\":1}\n");
    rlimit limit{20, 20};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    log.append("{\"spin\":2,\"win\":500}\n{\"spin\":3}\n");
    log.append("{\"spin\":4}\n");  // after a failure nothing more is written
    ::_exit(log.failure() == EFBIG ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure is kept";
  EXPECT_EQ(readText(path), "{\"spin\":1}\n");
}

}  // namespace
