// SQLite in WAL mode: one writing connection, fed by a write queue (group commit), and a
// pool of reading connections that run beside it.
//
// SQLite lets one writer in at a time anyway. Rather than hand that turn from thread to
// thread (each handover a wake-up, each transaction a commit of its own), one thread owns the
// writing connection and runs every queued write of the moment in one transaction, each under
// a savepoint, and commits once (server/storage/WriteQueue.h). Readers see the last committed
// state without waiting for the writer, so GetSavenumber and GetSave scale with the threads.
// synchronous=NORMAL in WAL mode never loses a committed transaction when the process dies;
// only a power cut may drop the last few, and never corrupts the file. Checkpoints (copying
// the log back into the database, with its fsync) run on a thread of their own, so that no
// writer waits for the disk.
//
// Under constant writes those checkpoints never catch up: the log starts over only when a
// write begins with all of it copied, and each commit made while a checkpoint runs leaves
// new pages behind. So once the log passes its bound, the checkpointer holds the writer back
// between two batches, copies what is left (little: its last pass took most) and restarts the
// log; the writer's next commit then truncates the file to the bound. Writes wait for that
// once per bound's worth of log, not at every checkpoint.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <span>
#include <thread>

#include "server/storage/Database.h"
#include "server/storage/WriteQueue.h"

namespace server {
namespace {

// "$1" placeholders become SQLite's "?1".
std::string ToSqlite(std::string_view sql) {
  std::string out(sql);
  for (char& c : out)
    if (c == '$') c = '?';
  return out;
}

class SqliteConnection final : public Sql {
 public:
  SqliteConnection(const std::string& path, bool reader) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw DatabaseError("cannot open SQLite database: " + why);
    }
    // Other processes (the command line, a second server on the same file) still meet the
    // busy handler.
    sqlite3_busy_timeout(db_, 5000);
    if (reader) {
      Run("PRAGMA query_only=ON");
    } else {
      Run("PRAGMA journal_mode=WAL");
      Run("PRAGMA synchronous=NORMAL");
      // A batch of saves of different accounts stays in memory until its commit.
      Run("PRAGMA cache_size=-65536");
    }
    Run("PRAGMA foreign_keys=ON");
  }
  ~SqliteConnection() override {
    for (auto& [text, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }
  sqlite3* Handle() const { return db_; }
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  void Transact(const char* begin, const std::function<void(Sql&)>& work) {
    Exec(begin);
    try {
      work(*this);
      Exec("COMMIT");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  // Runs the batch in as few transactions as it takes: one, unless SQLite gives a
  // transaction up on a hard error (a full disk, an I/O error), when the items run so far in
  // it are lost with it and the rest go on in a new one.
  void RunBatch(std::span<WriteQueue::Item* const> batch) {
    size_t next = 0;
    while (next < batch.size()) {
      const size_t first = next;
      try {
        Exec("BEGIN IMMEDIATE");
      } catch (...) {
        for (size_t i = first; i < batch.size(); ++i) batch[i]->error = std::current_exception();
        return;
      }
      bool lost = false;
      while (next < batch.size() && !lost) {
        WriteQueue::Item& item = *batch[next++];
        try {
          Exec("SAVEPOINT item");
          item.work(*this);
          Exec("RELEASE item");
        } catch (...) {
          item.error = std::current_exception();
          lost = !UndoItem();
        }
      }
      std::exception_ptr failed;
      if (lost) {
        failed =
            std::make_exception_ptr(DatabaseError("SQLite gave up the transaction after an error"));
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      } else {
        try {
          Exec("COMMIT");
        } catch (...) {
          failed = std::current_exception();
          sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
      }
      if (failed)
        for (size_t i = first; i < next; ++i)
          if (!batch[i]->error) batch[i]->error = failed;
    }
  }

  std::vector<SqlRow> Query(std::string_view sql, const std::vector<SqlValue>& params) override {
    sqlite3_stmt* stmt = Prepare(sql);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (size_t i = 0; i < params.size(); ++i) {
      const int at = static_cast<int>(i + 1);
      int rc = SQLITE_OK;
      if (const auto* n = std::get_if<int64_t>(&params[i])) {
        rc = sqlite3_bind_int64(stmt, at, *n);
      } else if (const auto* s = std::get_if<std::string>(&params[i])) {
        rc = sqlite3_bind_text64(stmt, at, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
      } else if (const auto* t = std::get_if<SqlText>(&params[i])) {
        rc = sqlite3_bind_text64(stmt, at, t->text.data(), t->text.size(), SQLITE_STATIC,
                                 SQLITE_UTF8);
      } else {
        rc = sqlite3_bind_null(stmt, at);
      }
      if (rc != SQLITE_OK) Fail("bind");
    }
    // Bound without a copy: `params` outlives the statement's use of them, and the bindings
    // are cleared before returning.
    struct Unbind {
      sqlite3_stmt* stmt;
      ~Unbind() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
      }
    } unbind{stmt};
    std::vector<SqlRow> rows;
    while (true) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) Fail("step");
      SqlRow row;
      const int columns = sqlite3_column_count(stmt);
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
          row.emplace_back();
        } else {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
        }
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

 private:
  sqlite3_stmt* Prepare(std::string_view sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    const std::string text = ToSqlite(sql);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &stmt, nullptr) !=
        SQLITE_OK)
      Fail("prepare");
    statements_.emplace(std::string(sql), stmt);
    return stmt;
  }

  // Undoes a failed item back to its savepoint; false when the whole transaction is gone.
  bool UndoItem() {
    if (sqlite3_get_autocommit(db_)) return false;
    return sqlite3_exec(db_, "ROLLBACK TO item; RELEASE item", nullptr, nullptr, nullptr) ==
               SQLITE_OK &&
           !sqlite3_get_autocommit(db_);
  }

  void Run(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string why = err ? err : "unknown";
      sqlite3_free(err);
      throw DatabaseError(std::string("SQLite: ") + why);
    }
  }

  [[noreturn]] void Fail(const char* what) {
    throw DatabaseError(std::string("SQLite ") + what + ": " + sqlite3_errmsg(db_));
  }

  sqlite3* db_ = nullptr;
  // Keyed by the text as the store writes it, so that a cached statement costs one lookup.
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

class SqliteDb final : public Database {
 public:
  SqliteDb(std::string path, int readers, int64_t walBoundBytes)
      : path_(std::move(path)),
        writer_(path_, false),
        checkpointer_(path_, false),
        readerCap_(readers < 1 ? 1 : readers) {
    const int64_t pageBytes =
        writer_.QueryInt("PRAGMA page_size", {}).value_or(4096) + kFrameHeaderBytes;
    walBoundPages_ = std::max<int64_t>(1, walBoundBytes / pageBytes);
    // The file keeps its largest size unless told to shrink when the log starts over.
    const std::string limit = "PRAGMA journal_size_limit=" + std::to_string(walBoundBytes);
    writer_.Exec(limit);
    checkpointer_.Exec(limit);
    sqlite3_wal_hook(writer_.Handle(), &SqliteDb::OnCommit, this);
    checkpoints_ = std::thread([this] { Checkpoints(); });
    writes_ = std::make_unique<WriteQueue>(
        [this](std::span<WriteQueue::Item* const> batch) {
          {
            std::unique_lock lock(turnMutex_);
            turnFreed_.wait(lock, [&] { return !holdWanted_; });
            writing_ = true;
          }
          writer_.RunBatch(batch);
          {
            std::lock_guard lock(turnMutex_);
            writing_ = false;
          }
          turnFreed_.notify_all();
        },
        1, kMaxBatch);
  }
  ~SqliteDb() override {
    writes_.reset();
    {
      std::lock_guard lock(checkpointMutex_);
      stopping_ = true;
    }
    checkpointWanted_.notify_one();
    checkpoints_.join();
  }
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  void Transact(const std::function<void(Sql&)>& work) override { writes_->Run(work); }

  void Read(const std::function<void(Sql&)>& work) override {
    std::unique_ptr<SqliteConnection> reader = Acquire();
    struct Release {
      SqliteDb& db;
      std::unique_ptr<SqliteConnection>& reader;
      ~Release() { db.Give(std::move(reader)); }
    } release{*this, reader};
    reader->Transact("BEGIN", work);
  }

  std::string_view Engine() const override { return "sqlite"; }

 private:
  std::unique_ptr<SqliteConnection> Acquire() {
    std::unique_lock lock(poolMutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || opened_ < readerCap_; });
    if (!idle_.empty()) {
      std::unique_ptr<SqliteConnection> reader = std::move(idle_.back());
      idle_.pop_back();
      return reader;
    }
    ++opened_;
    lock.unlock();
    try {
      return std::make_unique<SqliteConnection>(path_, true);
    } catch (...) {
      {
        std::lock_guard again(poolMutex_);
        --opened_;
      }
      freed_.notify_one();
      throw;
    }
  }

  void Give(std::unique_ptr<SqliteConnection> reader) {
    {
      std::lock_guard lock(poolMutex_);
      idle_.push_back(std::move(reader));
    }
    freed_.notify_one();
  }

  // Called by SQLite after each commit, with the pages now in the log (in place of its own
  // checkpoint in the committing thread).
  static int OnCommit(void* self, sqlite3*, const char*, int pages) {
    auto* db = static_cast<SqliteDb*>(self);
    if (pages >= kCheckpointPages) {
      {
        std::lock_guard lock(db->checkpointMutex_);
        db->checkpointDue_ = true;
      }
      db->checkpointWanted_.notify_one();
    }
    return SQLITE_OK;
  }

  // A passive checkpoint never blocks the writer or the readers; it copies what no reader
  // still needs, and the log starts over once all of it is copied. Past the bound, the rest
  // is copied with the writer held (see the top of the file).
  void Checkpoints() {
    std::unique_lock lock(checkpointMutex_);
    while (!stopping_) {
      checkpointWanted_.wait_for(lock, std::chrono::seconds(1),
                                 [&] { return stopping_ || checkpointDue_; });
      if (stopping_) break;
      checkpointDue_ = false;
      lock.unlock();
      int logPages = 0;
      int copiedPages = 0;
      sqlite3_wal_checkpoint_v2(checkpointer_.Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                &logPages, &copiedPages);
      if (logPages >= walBoundPages_ && copiedPages < logPages) RestartLog();
      lock.lock();
    }
  }

  // Waits for the batch being written, keeps the next one back, and checkpoints with
  // RESTART: it copies the rest of the log and waits for readers still reading from it, so
  // that the next write starts the log over. Readers go on meanwhile; a reader that keeps
  // the log past the busy time-out leaves it for the next round.
  void RestartLog() {
    {
      std::unique_lock lock(turnMutex_);
      holdWanted_ = true;
      turnFreed_.wait(lock, [&] { return !writing_; });
    }
    sqlite3_wal_checkpoint_v2(checkpointer_.Handle(), nullptr, SQLITE_CHECKPOINT_RESTART, nullptr,
                              nullptr);
    {
      std::lock_guard lock(turnMutex_);
      holdWanted_ = false;
    }
    turnFreed_.notify_all();
  }

  static constexpr int kCheckpointPages = 1000;
  static constexpr int64_t kFrameHeaderBytes = 24;
  // Bounds the time the first of a batch waits for the others.
  static constexpr size_t kMaxBatch = 64;

  std::string path_;
  SqliteConnection writer_;
  SqliteConnection checkpointer_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWanted_;
  bool checkpointDue_ = false;
  bool stopping_ = false;
  std::thread checkpoints_;
  int64_t walBoundPages_ = 0;
  // The writer's turn: held back while the log restarts.
  std::mutex turnMutex_;
  std::condition_variable turnFreed_;
  bool holdWanted_ = false;
  bool writing_ = false;
  std::mutex poolMutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<SqliteConnection>> idle_;
  int opened_ = 0;
  const int readerCap_;
  // Last, so that it stops (running what is queued) before the connections close.
  std::unique_ptr<WriteQueue> writes_;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path, int readers, int64_t walBoundBytes) {
  return std::make_unique<SqliteDb>(path, readers, walBoundBytes);
}

}  // namespace server
