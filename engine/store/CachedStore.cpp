#include "engine/store/CachedStore.h"

#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

namespace engine {

// Puts snapshots into the sink: on its own thread, or at once in the caller.
class CachedStore::Writer {
 public:
  Writer(PrefsSink& sink, Writes writes) : sink_(sink) {
    if (writes == Writes::OnThread) thread_ = std::thread([this] { Run(); });
  }

  // Writes everything handed over, then stops.
  ~Writer() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    work_.notify_one();
    thread_.join();
  }

  void HandOver(PrefsValues snapshot) {
    if (!thread_.joinable()) {
      failed_ = !sink_.Write(snapshot);
      return;
    }
    {
      std::lock_guard lock(mutex_);
      next_ = std::move(snapshot);  // an older snapshot still waiting is never written
    }
    work_.notify_one();
  }

  void Sync() {
    if (!thread_.joinable()) return;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !next_ && !busy_; });
  }

  // The last write failed and nothing newer is waiting or under way.
  bool Failed() const {
    std::lock_guard lock(mutex_);
    return failed_ && !next_ && !busy_;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [this] { return next_ || stop_; });
      if (!next_) return;  // stopping, and nothing is left to write
      PrefsValues snapshot = std::move(*next_);
      next_.reset();
      busy_ = true;
      lock.unlock();
      const bool written = sink_.Write(snapshot);
      lock.lock();
      busy_ = false;
      failed_ = !written;
      done_.notify_all();
    }
  }

  PrefsSink& sink_;
  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::optional<PrefsValues> next_;
  bool busy_ = false;
  bool stop_ = false;
  bool failed_ = false;
  std::thread thread_;
};

CachedStore::CachedStore(std::unique_ptr<PrefsSink> sink, Writes writes) : sink_(std::move(sink)) {
  PrefsSink::Loaded loaded = sink_->Load();
  values_ = std::move(loaded.values);
  dirty_ = loaded.rewrite;
  writer_ = std::make_unique<Writer>(*sink_, writes);
}

CachedStore::~CachedStore() {
  if (dirty()) HandOver();
  writer_.reset();  // joins: the sink must outlive the last write
}

std::optional<std::string> CachedStore::Get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void CachedStore::Set(const std::string& key, std::string value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (it->second == value) return;
    it->second = std::move(value);
  } else {
    values_.emplace(key, std::move(value));
  }
  dirty_ = true;
}

bool CachedStore::Has(const std::string& key) const {
  return values_.count(key) > 0;
}

void CachedStore::Delete(const std::string& key) {
  if (values_.erase(key) > 0) dirty_ = true;
}

bool CachedStore::dirty() const {
  return dirty_ || writer_->Failed();
}

void CachedStore::HandOver() {
  dirty_ = false;
  writer_->HandOver(values_);
}

void CachedStore::Flush() {
  if (dirty()) HandOver();
}

void CachedStore::Sync() {
  writer_->Sync();
}

double CachedStore::NextTick() const {
  return dirty() ? last_write_ + kWriteInterval : std::numeric_limits<double>::infinity();
}

void CachedStore::Tick(double now) {
  if (now < last_write_) last_write_ = now - kWriteInterval;  // a new clock started from 0
  if (now - last_write_ < kWriteInterval || !dirty()) return;
  HandOver();
  last_write_ = now;
}

std::optional<std::string> CachedStore::ValueFromBackup(const std::string& key) {
  // The sink marks the file on disk as holding a damaged value; a write still under way
  // would otherwise finish after the mark and take it as a good file.
  writer_->Sync();
  return sink_->ValueFromBackup(key);
}

}  // namespace engine
