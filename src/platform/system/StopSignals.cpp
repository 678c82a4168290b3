#include "platform/system/StopSignals.h"

#include <utility>

namespace platform {

volatile std::sig_atomic_t StopSignals::received_ = 0;

void StopSignals::handle(int signal) { received_ = signal; }

StopSignals::StopSignals() {
  received_ = 0;
  struct sigaction action {};
  action.sa_handler = &StopSignals::handle;
  sigemptyset(&action.sa_mask);
  // Calls in progress go on; the handler is gone after the first signal.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (auto [signal, old] : {std::pair{SIGTERM, &oldTerm_}, std::pair{SIGINT, &oldInt_}}) {
    sigaction(signal, nullptr, old);
    // A signal ignored by whoever started the game (a shell's background job) stays ignored.
    if (old->sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
}

StopSignals::~StopSignals() {
  sigaction(SIGTERM, &oldTerm_, nullptr);
  sigaction(SIGINT, &oldInt_, nullptr);
}

const char* StopSignals::name(int signal) {
  if (signal == SIGTERM) return "SIGTERM";
  if (signal == SIGINT) return "SIGINT";
  return "a signal";
}

}  // namespace platform
