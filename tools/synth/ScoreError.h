// A problem in a score, reported as "file:line: message".
#pragma once

#include <stdexcept>
#include <string>

namespace synth {

// Keeps the file, line and bare message as separate fields beside the joined text in what(), so a
// handler can print the error as a plain std::runtime_error or use its parts.
class ScoreError : public std::runtime_error {
 public:
  ScoreError(const std::string& file, int line, const std::string& message)
      : std::runtime_error(file + ":" + std::to_string(line) + ": " + message),
        file_(file),
        line_(line),
        message_(message) {}

  const std::string& file() const { return file_; }
  int line() const { return line_; }
  const std::string& message() const { return message_; }

 private:
  std::string file_;
  int line_;
  std::string message_;
};

}  // namespace synth
