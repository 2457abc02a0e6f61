#include "server/storage/WriteQueue.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace server {
namespace {

constexpr int kPriorityBoost = 10;

// Set on a lane's thread: a work that opens another transaction would wait for its own batch.
thread_local bool tOnLane = false;

// Every write of the process waits for a lane, so a lane that waits for a processor behind
// the request threads (or a busy machine) holds them all up: a lane runs at a higher
// priority where the process may raise it (CAP_SYS_NICE, or a RLIMIT_NICE that allows it;
// docs/deploy.md), and at the usual one elsewhere.
void RaisePriority() {
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  const int current = getpriority(PRIO_PROCESS, tid);
  setpriority(PRIO_PROCESS, tid, std::max(-20, current - kPriorityBoost));
}

}  // namespace

WriteQueue::WriteQueue(RunBatch run, int lanes, size_t maxBatch)
    : run_(std::move(run)), maxBatch_(maxBatch < 1 ? 1 : maxBatch) {
  for (int i = 0; i < (lanes < 1 ? 1 : lanes); ++i) lanes_.emplace_back([this] { Lane(); });
}

WriteQueue::~WriteQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& lane : lanes_) lane.join();
}

void WriteQueue::Run(const Work& work) {
  if (tOnLane) throw std::logic_error("a transaction's work opened another transaction");
  Item item(work);
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(&item);
  }
  queued_.notify_one();
  item.done.acquire();
  if (item.error) std::rethrow_exception(item.error);
}

void WriteQueue::Lane() {
  tOnLane = true;
  // Named for top -H and the debugger.
  pthread_setname_np(pthread_self(), "db-writer");
  RaisePriority();
  std::vector<Item*> batch;
  std::unique_lock lock(mutex_);
  while (true) {
    queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    // Whatever is still queued at the stop is run first: its callers are waiting.
    if (queue_.empty()) return;
    const size_t n = std::min(queue_.size(), maxBatch_);
    batch.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    // More left: another lane may take it meanwhile.
    if (!queue_.empty()) queued_.notify_one();
    lock.unlock();
    try {
      run_(batch);
    } catch (...) {
      // A batch runner must set errors, not throw; should one slip through, the items not
      // known to have failed are reported failed too rather than left unanswered.
      for (Item* item : batch)
        if (!item->error) item->error = std::current_exception();
    }
    for (Item* item : batch) item->done.release();
    lock.lock();
  }
}

}  // namespace server
