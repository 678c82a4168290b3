#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// One usage event as the game reported it.
struct UsageEvent {
  enum class Type { Begin, End, Alert, Custom };
  // The type as the log writes it: "begin", "end", "alert" or "custom".
  static const char* typeName(Type type);

  Type type = Type::Custom;
  std::string text;
  std::string category;   // custom events only
  double score = 0;       // begin and end
  double v1 = 0, v2 = 0;  // alerts
  uint64_t seq = 0;       // 1 for the first event of the run, then counting up

  // The event as it is written to the log: only the fields its type uses.
  nlohmann::json toJson() const;
};

// The usage-tracking client. Nothing is sent anywhere: events are dropped,
// or appended to a local log file (one JSON object per line) when one is set.
// The latest events are also kept in memory.
class UsageTracker {
 public:
  explicit UsageTracker(size_t keepRecent = 64);

  void beginGame(double score, std::string text);
  void endGame(double score, std::string text);
  void alert(std::string text, double v1 = 0, double v2 = 0);
  void customEvent(std::string text, std::string category);

  // Appends every later event to path, flushing after each line. An empty
  // path closes the log. Only a regular file is appended to, never through
  // a link. False (and no log) when the file cannot be opened, with the
  // reason in *error.
  bool setLogFile(const std::filesystem::path& path, std::string* error = nullptr);
  bool logging() const { return log_ != nullptr; }

  // The latest events, oldest first; at most keepRecent of them.
  const std::deque<UsageEvent>& recent() const { return recent_; }
  // Number of events reported so far.
  uint64_t count() const { return seq_; }

 private:
  void report(UsageEvent event);

  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> log_;
  std::deque<UsageEvent> recent_;
  size_t keepRecent_;
  uint64_t seq_ = 0;
};

}  // namespace platform
