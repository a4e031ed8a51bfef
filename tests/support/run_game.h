// Runs the real reelside executable for a test, with its output captured,
// so the ways in and out of the app (flags, signals, exit codes, the save
// left behind) are tested as a player or a script meets them.
#pragma once

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/source_paths.h"

namespace testing_support {

struct GameRun {
  int exitCode = -1;  // 128 + the signal for a run ended by one it did not catch
  std::string out, err;
};

// Runs the program `exe` with `args`. `onErrLine`, if given, sees each line of
// stderr as it comes, and an empty line each 20 ms that the program says
// nothing (a quiet game is watched through the files it writes); it may
// return a signal to send to it (0 for none).
// `inChild`, if given, runs in the child just before the program starts
// (limits and signal dispositions set there are the program's).
inline GameRun runProgram(const std::string& exe, const std::vector<std::string>& args,
                          const std::function<int(const std::string&)>& onErrLine = {},
                          const std::function<void()>& inChild = {}) {
  int outPipe[2], errPipe[2];
  GameRun r;
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return r;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    if (inChild) inChild();
    std::vector<char*> argv;
    std::string program = exe;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string partial;
  int open = 2;
  while (open > 0) {
    const int ready = ::poll(fds, 2, onErrLine ? 20 : -1);
    if (ready < 0) break;
    if (ready == 0) {
      if (int sig = onErrLine("")) ::kill(pid, sig);
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
        continue;
      }
      (i == 0 ? r.out : r.err).append(buf, std::size_t(n));
      if (i == 1 && onErrLine) {
        partial.append(buf, std::size_t(n));
        for (std::size_t nl; (nl = partial.find('\n')) != std::string::npos; partial.erase(0, nl + 1))
          if (int sig = onErrLine(partial.substr(0, nl))) ::kill(pid, sig);
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// Runs reelside with `args`, as runProgram does.
inline GameRun runGame(const std::vector<std::string>& args,
                       const std::function<int(const std::string&)>& onErrLine = {},
                       const std::function<void()>& inChild = {}) {
  return runProgram(gameExecutable(), args, onErrLine, inChild);
}

}  // namespace testing_support
