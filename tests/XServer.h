#pragma once
// A virtual X display of its own (Xvfb) for tests that run the game in a
// window and need to reach the game's own process.
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "GameProcess.h"

extern char** environ;

class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // The server writes its display number once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  static bool available() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }
  // ":N", or empty when the server did not start.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Runs in a window on a 1280 x 720 X server of its own. The server reports
// its display number through a pipe, so parallel tests never race for one
// (xvfb-run picks its number from lock files and can miss the server's
// ready signal, which leaves it waiting for ever). A game that does hang is
// stopped after two minutes, so the test fails instead of the whole run.
// `env` adds variables to the game's environment ("NAME=value ...").
inline GameRun runInWindow(const std::string& args, const std::string& env = "") {
  XServer x;
  if (x.display().empty()) return GameRun{-1, "the X server did not start"};
  // The GL driver that X loads and unloads leaves allocations the leak
  // checker can no longer attribute; the headless runs check our own code.
  GameRun r = runGame(args, "DISPLAY=" + x.display() +
                                " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + env +
                                " timeout -k 5 120 ");
  if (r.exitCode == 124) r.output += "\n(the game was stopped after 120 s)";
  return r;
}
