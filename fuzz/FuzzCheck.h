#pragma once
// What the fuzz targets share: a property that does not hold stops the run
// with its reason, so that libFuzzer keeps the input that broke it as a crash.
//
// The fuzzers run with the game's standard error closed (-close_fd_mask=2:
// the notices of a damaged save would flood the log). libFuzzer and the
// sanitizers write to a copy of it; the reasons here go to another copy, taken
// in keepReports() before libFuzzer closes it.
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include <unistd.h>

namespace fuzzcheck {

inline int& reportFd() {
  static int fd = 2;
  return fd;
}

// Call from LLVMFuzzerInitialize, which libFuzzer runs before it reads its flags.
inline void keepReports() {
  const int fd = ::dup(2);
  if (fd >= 0) reportFd() = fd;
}

[[noreturn]] inline void fail(std::string_view why) {
  std::string line = "fuzz property failed: ";
  line.append(why.substr(0, 2000));
  line += '\n';
  for (size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(reportFd(), line.data() + done, line.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  std::abort();
}

inline void require(bool holds, std::string_view why) {
  if (!holds) fail(why);
}

// Runs one input; an exception that gets out of the game's code is a failure with its text.
template <class F>
int guarded(F&& run) {
  try {
    run();
  } catch (const std::exception& e) {
    fail(std::string("an exception got out: ") + e.what());
  } catch (...) {
    fail("an exception got out");
  }
  return 0;
}

}  // namespace fuzzcheck
