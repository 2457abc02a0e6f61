#pragma once
// Group commit: the writing transactions of many request threads run, one after another,
// inside one database transaction, and are answered together once it has committed.
//
// A request thread queues its work and sleeps. A lane (a thread of its own, writing through
// one connection at a time) takes everything queued, runs each piece under a savepoint of
// one transaction, commits once and wakes them all. A piece that throws is rolled back alone
// and its caller gets the exception; a failed commit fails every piece of the batch. Nobody
// is answered before the commit that holds their work, so an answered write is as durable as
// before, while a burst of writes costs one commit (and, for one account, one write of its
// pages).
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <semaphore>
#include <span>
#include <thread>
#include <vector>

#include "server/storage/Database.h"

namespace server {

class WriteQueue {
 public:
  using Work = std::function<void(Sql&)>;

  struct Item {
    explicit Item(const Work& w) : work(w) {}
    const Work& work;
    std::exception_ptr error;
    std::binary_semaphore done{0};
  };

  // Called on a lane's thread with a batch in arrival order: runs it and sets each item's
  // error where it failed. Must not throw.
  using RunBatch = std::function<void(std::span<Item* const>)>;

  // `lanes` threads take batches side by side (one for SQLite, which has one writer);
  // a batch holds at most `maxBatch` items.
  WriteQueue(RunBatch run, int lanes, size_t maxBatch);
  ~WriteQueue();
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;

  // Runs `work` in the next batch and returns once that batch has committed; rethrows what
  // the work threw, or the commit's failure.
  void Run(const Work& work);

 private:
  void Lane();

  RunBatch run_;
  const size_t maxBatch_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<Item*> queue_;
  bool stopping_ = false;
  std::vector<std::thread> lanes_;
};

}  // namespace server
