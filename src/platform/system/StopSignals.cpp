#include "platform/system/StopSignals.h"

#include <ctime>
#include <unistd.h>
#include <utility>

namespace platform {

volatile std::sig_atomic_t StopSignals::received_ = 0;
volatile std::sig_atomic_t StopSignals::exitCode_ = -1;
volatile std::sig_atomic_t StopSignals::held_ = 0;
volatile std::sig_atomic_t StopSignals::firstAt_ = 0;

namespace {

// Seconds on the monotonic clock (clock_gettime may be called in a handler).
std::sig_atomic_t monotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::sig_atomic_t>(now.tv_sec);
}

}  // namespace

void StopSignals::handle(int signal) {
  if (received_ == 0) {
    firstAt_ = monotonicSeconds();
    received_ = signal;
    return;
  }
  if (exitCode_ < 0 && monotonicSeconds() - firstAt_ < kHoldSeconds) {
    // The final save is on its way or being written: it finishes first.
    held_ = held_ + 1;
    return;
  }
  // The final save is on disk: the program ends now, as it was about to.
  if (exitCode_ >= 0) _exit(exitCode_);
  // The hold ran out: the program ends as the signal ends it without a handler.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal, &plain, nullptr);
  std::raise(signal);
}

StopSignals::StopSignals() {
  received_ = 0;
  exitCode_ = -1;
  held_ = 0;
  struct sigaction action {};
  action.sa_handler = &StopSignals::handle;
  // One handler runs at a time, whichever of the two signals came.
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaddset(&action.sa_mask, SIGINT);
  // Calls in progress go on.
  action.sa_flags = SA_RESTART;
  for (auto [signal, old] : {std::pair{SIGTERM, &oldTerm_}, std::pair{SIGINT, &oldInt_}}) {
    sigaction(signal, nullptr, old);
    // A signal ignored by whoever started the game (a shell's background job) stays ignored.
    if (old->sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
}

StopSignals::~StopSignals() {
  // Released, the program is on its way out with its code: a late signal
  // still ends it with that code rather than as a signal would.
  if (exitCode_ >= 0) return;
  sigaction(SIGTERM, &oldTerm_, nullptr);
  sigaction(SIGINT, &oldInt_, nullptr);
}

const char* StopSignals::name(int signal) {
  if (signal == SIGTERM) return "SIGTERM";
  if (signal == SIGINT) return "SIGINT";
  return "a signal";
}

}  // namespace platform
