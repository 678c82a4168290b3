/*
 * Turns what the game reports into numbered events, written as JSON lines while a log is open and
 * kept in a bounded list in memory. The public reporting methods only fill in an event; report()
 * then numbers it, logs it and stores it, in that order. setLogFile() affects later events only,
 * and the numbering runs on across a change of log.
 */
#include "platform/system/UsageTracker.h"

#include <unistd.h>

#include "platform/system/RegularFile.h"

namespace platform {

const char* UsageEvent::typeName(Type type) {
  switch (type) {
    case Type::Begin:
      return "begin";
    case Type::End:
      return "end";
    case Type::Alert:
      return "alert";
    case Type::Custom:
      return "custom";
  }
  return "";
}

nlohmann::json UsageEvent::toJson() const {
  nlohmann::json j = {{"type", typeName(type)}, {"text", text}};
  if (type == Type::Custom) j["category"] = category;
  if (type == Type::Begin || type == Type::End) j["score"] = score;
  if (type == Type::Alert) {
    j["v1"] = v1;
    j["v2"] = v2;
  }
  j["seq"] = seq;
  return j;
}

UsageTracker::UsageTracker(size_t keepRecent) : keepRecent_(keepRecent) {}

namespace {
// A begin or end event: both carry the score and a text.
UsageEvent scoredEvent(UsageEvent::Type type, double score, std::string text) {
  UsageEvent e;
  e.type = type;
  e.text = std::move(text);
  e.score = score;
  return e;
}
}  // namespace

void UsageTracker::beginGame(double score, std::string text) {
  report(scoredEvent(UsageEvent::Type::Begin, score, std::move(text)));
}

void UsageTracker::endGame(double score, std::string text) {
  report(scoredEvent(UsageEvent::Type::End, score, std::move(text)));
}

void UsageTracker::alert(std::string text, double v1, double v2) {
  UsageEvent e;
  e.type = UsageEvent::Type::Alert;
  e.text = std::move(text);
  e.v1 = v1;
  e.v2 = v2;
  report(std::move(e));
}

void UsageTracker::customEvent(std::string text, std::string category) {
  UsageEvent e;
  e.type = UsageEvent::Type::Custom;
  e.text = std::move(text);
  e.category = std::move(category);
  report(std::move(e));
}

bool UsageTracker::setLogFile(const std::filesystem::path& path, std::string* error) {
  log_.reset();
  if (path.empty()) return true;
  const int fd = RegularFile::openAppend(path, error);
  if (fd < 0) return false;
  log_.reset(::fdopen(fd, "a"));
  // Once fdopen succeeds the stream owns fd and closes it with the log; on failure fd still
  // belongs to this method.
  if (!log_) {
    if (error) *error = "cannot open it for writing";
    ::close(fd);
  }
  return log_ != nullptr;
}

void UsageTracker::report(UsageEvent event) {
  // Numbered before logging, so an event whose line is lost leaves a gap: if 3 throws, the next is
  // still 4.
  event.seq = ++seq_;
  if (log_) {
    try {
      // Invalid UTF-8 in a text becomes replacement characters.
      std::string line = event.toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), log_.get());
      std::fflush(log_.get());
    } catch (const std::exception&) {
      // Tracking must never break the game; the event is only lost.
    }
  }
  // Without this return a limit of 0 would equal the empty list's size, and pop_front() would run
  // on an empty deque.
  if (keepRecent_ == 0) return;
  // At a limit of 64, event 65 pushes out event 1.
  if (recent_.size() == keepRecent_) recent_.pop_front();
  recent_.push_back(std::move(event));
}

}  // namespace platform
