#pragma once
#include <csignal>

namespace platform {

// SIGTERM and SIGINT turned into a request to stop: while an instance lives,
// the first of them only sets a flag that the frame loop reads, so the run
// ends between two frames, with its files closed, in every mode (a window,
// headless, the showcase). A second signal ends the program at once, as
// without the handler. A signal that was ignored when the instance was made
// stays ignored. Only one instance may live at a time.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that asked to stop, or 0.
  static int received() { return received_; }
  // "SIGTERM", "SIGINT" or "a signal".
  static const char* name(int signal);

 private:
  static void handle(int signal);
  static volatile std::sig_atomic_t received_;
  struct sigaction oldTerm_ = {};
  struct sigaction oldInt_ = {};
};

}  // namespace platform
