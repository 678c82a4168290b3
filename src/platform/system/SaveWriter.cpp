/*
 * Passes records from the caller to one background thread through a single waiting slot, pending_.
 * submit() fills the slot and wakes run(), which empties it, writes without the lock and then
 * publishes the result for wait() and the getters. mutex_ guards the fields both sides use.
 */
#include "platform/system/SaveWriter.h"

#include <utility>

namespace platform {

SaveWriter::SaveWriter(std::unique_ptr<KeyValueStore> store) : store_(std::move(store)) {}

SaveWriter::~SaveWriter() { finish(); }

uint64_t SaveWriter::submit(const std::string& key, nlohmann::json record) {
  std::unique_lock<std::mutex> lock(mutex_);
  // If 2 and 3 arrive while 1 is being written, 2 is dropped and written_ goes from 1 to 3.
  if (pending_) ++dropped_;
  pending_.emplace(key, std::move(record));
  ++submitted_;
  if (!thread_.joinable()) {
    stop_ = false;
    thread_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
  return submitted_;
}

void SaveWriter::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Both tests are needed: the slot is already empty while its record is being written.
  done_.wait(lock, [this] { return !pending_ && !busy_; });
}

void SaveWriter::finish() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!thread_.joinable()) return;
    // The thread writes what waits before it looks at stop_.
    stop_ = true;
    wake_.notify_one();
  }
  // Joined outside the lock, which run() needs in order to end.
  thread_.join();
}

void SaveWriter::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || stop_; });
    if (!pending_) break;
    auto job = std::move(*pending_);
    pending_.reset();
    // The waiting record is always the newest one handed over.
    const uint64_t number = submitted_;
    // Set before unlocking, so wait() cannot take the emptied slot for finished work.
    busy_ = true;
    lock.unlock();

    store_->set(job.first, std::move(job.second));
    const bool ok = store_->flush();
    std::vector<std::string> notes = std::move(store_->messages);
    store_->messages.clear();

    lock.lock();
    busy_ = false;
    written_ = number;
    lastOk_ = ok;
    for (auto& n : notes) messages_.push_back(std::move(n));
    done_.notify_all();
  }
  done_.notify_all();
}

uint64_t SaveWriter::lastWritten() const { return locked(written_); }

bool SaveWriter::lastWriteOk() const { return locked(lastOk_); }

uint64_t SaveWriter::submitted() const { return locked(submitted_); }

uint64_t SaveWriter::dropped() const { return locked(dropped_); }

std::vector<std::string> SaveWriter::takeMessages() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(messages_, {});
}

}  // namespace platform
