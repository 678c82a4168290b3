#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/system/KeyValueStore.h"

namespace platform {

// Writes records of a store off the caller's thread. The caller hands over a
// finished record; a thread of the writer's own puts it into the store and
// writes the store to disk (encoding, temporary file, sync, renames). A record
// handed over while an earlier one still waits replaces the waiting one: only
// the newest state is worth writing. The thread starts with the first record,
// so a writer that never writes costs nothing.
//
// Once records have been handed over, the store belongs to the thread; read it
// through the writer only after finish().
class SaveWriter {
 public:
  explicit SaveWriter(std::unique_ptr<KeyValueStore> store);
  // Waits for the last record to be written.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // Queues the record for `key`; returns its number (1, 2, ... in the order
  // of the calls). A record still waiting is dropped for this one.
  uint64_t submit(const std::string& key, nlohmann::json record);
  // Blocks until every record handed over so far is written or dropped.
  void wait();
  // wait(), then stops the thread; later submits start it again.
  void finish();

  // The number of the newest record whose write has finished (0 for none),
  // and whether that write succeeded.
  uint64_t lastWritten() const;
  bool lastWriteOk() const;
  // Records handed over, written and dropped for a newer one so far.
  uint64_t submitted() const;
  uint64_t dropped() const;
  // What went wrong since the last call (the store's messages), oldest first.
  std::vector<std::string> takeMessages();

  // The store; only while no write is under way (after wait() or finish()).
  KeyValueStore& store() { return *store_; }

 private:
  void run();
  // A copy of a field the thread writes, read under the lock.
  template <class T>
  T locked(const T& field) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return field;
  }

  std::unique_ptr<KeyValueStore> store_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::thread thread_;
  bool stop_ = false;
  bool busy_ = false;
  std::optional<std::pair<std::string, nlohmann::json>> pending_;
  uint64_t submitted_ = 0, written_ = 0, dropped_ = 0;
  bool lastOk_ = true;
  std::vector<std::string> messages_;
};

}  // namespace platform
