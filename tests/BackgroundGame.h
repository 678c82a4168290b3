#pragma once
// The built game started in the background, for runs that are stopped from outside.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class BackgroundGame {
 public:
  // Runs `prefix` (env, xvfb-run, ...), then a shell that prints the game's
  // process id and becomes the game with `args`. Standard output and error
  // are read together.
  BackgroundGame(const std::vector<std::string>& prefix, const std::vector<std::string>& args) {
    std::vector<std::string> argv = prefix;
    for (const char* w : {"sh", "-c", "echo \"pid $$\"; exec \"$0\" \"$@\"", MD_TEST_EXE}) argv.emplace_back(w);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (posix_spawnp(&child_, cargv[0], &actions, nullptr, cargv.data(), environ) != 0) child_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    fd_ = fds[0];
  }

  ~BackgroundGame() {
    if (child_ > 0 && !ended_) {
      kill(game_ > 0 ? game_ : child_, SIGKILL);
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }

  BackgroundGame(const BackgroundGame&) = delete;
  BackgroundGame& operator=(const BackgroundGame&) = delete;

  // Reads the output until it holds `text`; false
  // when the output ends or `seconds` pass first.
  bool waitFor(const std::string& text, double seconds) {
    const auto deadline = after(seconds);
    while (!(game_ > 0 && output.find(text) != std::string::npos)) {
      if (!readSome(deadline)) return false;
    }
    return true;
  }

  // Sends a signal to the game itself (not to the programs around it).
  bool signal(int sig) { return game_ > 0 && kill(game_, sig) == 0; }
  // Stops the game and waits until every thread of it has stopped: a signal
  // is delivered some time after kill() returns, and a write may land meanwhile.
  bool stop(double seconds = 10) {
    if (!signal(SIGSTOP)) return false;
    const auto deadline = after(seconds);
    const std::string tasks = "/proc/" + std::to_string(game_) + "/task";
    while (std::chrono::steady_clock::now() < deadline) {
      bool all = true;
      std::error_code ec;
      for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'T') all = false;
      }
      if (!ec && all) return true;
      usleep(1000);
    }
    return false;
  }
  // The game's process id, once it has been read from the output (else -1).
  pid_t pid() const { return game_; }

  // Reads to the end of the output and waits for the run to end, killing it
  // after `seconds`. The outer process's exit code, or -1 when a signal ended it.
  int finish(double seconds) {
    const auto deadline = after(seconds);
    while (readSome(deadline)) {
    }
    if (child_ <= 0) return -1;
    if (std::chrono::steady_clock::now() >= deadline) kill(game_ > 0 ? game_ : child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string output;  // everything printed so far

 private:
  static std::chrono::steady_clock::time_point after(double seconds) {
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
  }

  // Reads what is there before the deadline; false at the end of the output or the deadline.
  bool readSome(std::chrono::steady_clock::time_point deadline) {
    if (fd_ < 0) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) return false;
    output.append(buf, static_cast<size_t>(n));
    if (game_ <= 0) {
      // The shell's first line; programs in front of it may have printed before.
      size_t at = output.rfind("pid ", 0) == 0 ? 0 : output.find("\npid ");
      if (at != std::string::npos) {
        at += output[at] == '\n';
        const size_t eol = output.find('\n', at);
        if (eol != std::string::npos) game_ = std::atoi(output.c_str() + at + 4);
      }
    }
    return true;
  }

  pid_t child_ = -1, game_ = -1;
  int fd_ = -1;
  bool ended_ = false;
};
