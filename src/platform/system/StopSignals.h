#pragma once
#include <csignal>

namespace platform {

// SIGTERM and SIGINT turned into a request to stop: while an instance lives,
// the first of them only sets a flag that the frame loop reads, so the run
// ends between two frames, with its files closed, in every mode (a window,
// headless, the showcase).
//
// From the first signal until release() (the final save is on disk) more
// signals wait, so that a stop sent twice (to a whole process group, as
// `timeout make run` or a logout does) never cuts the final save short. The
// wait is bounded. Once released, a further signal ends the program at once
// with the run's own exit code (also once the instance is gone, as the program
// is then ending); kHoldSeconds after the first signal without a
// release, it ends the program as without the handler. A signal
// that was ignored when the instance was made stays ignored. Only one
// instance may live at a time.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that asked to stop, or 0.
  static int received() { return received_; }
  // Signals that came after the first and waited.
  static int held() { return held_; }
  // The run's last write is done and it ends with exitCode: a signal from now
  // on ends the program at once with that code.
  static void release(int exitCode) { exitCode_ = exitCode; }
  // "SIGTERM", "SIGINT" or "a signal".
  static const char* name(int signal);

  // How long after the first signal the others wait at most.
  static constexpr int kHoldSeconds = 5;

 private:
  static void handle(int signal);
  static volatile std::sig_atomic_t received_, held_, firstAt_;
  // The code the run ends with once released, -1 before.
  static volatile std::sig_atomic_t exitCode_;
  struct sigaction oldTerm_ = {};
  struct sigaction oldInt_ = {};
};

}  // namespace platform
