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
// wait is bounded: kHoldSeconds after the first signal, or once released, a
// further signal ends the program at once, as without the handler. A signal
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
  // The run's last write is done: a signal from now on ends the program at once.
  static void release() { released_ = 1; }
  // "SIGTERM", "SIGINT" or "a signal".
  static const char* name(int signal);

  // How long after the first signal the others wait at most.
  static constexpr int kHoldSeconds = 5;

 private:
  static void handle(int signal);
  static volatile std::sig_atomic_t received_, released_, held_, firstAt_;
  struct sigaction oldTerm_ = {};
  struct sigaction oldInt_ = {};
};

}  // namespace platform
