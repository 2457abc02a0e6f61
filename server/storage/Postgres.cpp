// PostgreSQL through libpqxx: a small pool of connections, each used by one transaction at
// a time. A connection that breaks is dropped and opened again at its next use, so the
// server answers errors while the database is away and serves again once it is back.
//
// Reads take a connection of the pool each. Writes go through a write queue (group commit,
// server/storage/WriteQueue.h): a few lanes, each running the writes queued meanwhile in one
// transaction with a savepoint apiece, so that a burst of saves to one account waits for one
// commit (and its flush) rather than one each behind the row's lock.
#include <pqxx/pqxx>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <span>

#include "server/storage/Database.h"
#include "server/storage/WriteQueue.h"

namespace server {
namespace {

class PgSql final : public Sql {
 public:
  explicit PgSql(pqxx::transaction_base& work) : work_(work) {}

  std::vector<SqlRow> Query(std::string_view sql, const std::vector<SqlValue>& params) override {
    std::vector<std::optional<std::string>> values;
    values.reserve(params.size());
    for (const SqlValue& p : params) {
      if (const auto* n = std::get_if<int64_t>(&p)) {
        values.emplace_back(std::to_string(*n));
      } else if (const auto* s = std::get_if<std::string>(&p)) {
        values.emplace_back(*s);
      } else if (const auto* t = std::get_if<SqlText>(&p)) {
        values.emplace_back(std::string(t->text));
      } else {
        values.emplace_back();
      }
    }
    pqxx::result result =
        work_.exec_params(std::string(sql), pqxx::prepare::make_dynamic_params(values));
    std::vector<SqlRow> rows;
    rows.reserve(result.size());
    for (const pqxx::row& r : result) {
      SqlRow row;
      for (const pqxx::field& f : r) {
        if (f.is_null()) {
          row.emplace_back();
        } else {
          row.emplace_back(std::string(f.c_str(), f.size()));
        }
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

 private:
  pqxx::transaction_base& work_;
};

bool Retryable(const pqxx::sql_error& e) {
  const std::string& state = e.sqlstate();
  return state == "40001" || state == "40P01";
}

class PostgresDb final : public Database {
 public:
  PostgresDb(std::string url, int poolSize) : url_(std::move(url)), slots_(poolSize) {
    // Open one connection now so that a wrong address fails at start, not at the first
    // request.
    Slot& first = slots_[0];
    try {
      first.conn = std::make_unique<pqxx::connection>(url_);
    } catch (const std::exception& e) {
      throw DatabaseError(std::string("cannot connect to PostgreSQL: ") + e.what());
    }
    // A quarter of the pool writes (at least one lane); the rest stays free for reads.
    writes_ = std::make_unique<WriteQueue>(
        [this](std::span<WriteQueue::Item* const> batch) { RunBatch(batch); },
        std::max(1, poolSize / 4), kMaxBatch);
  }
  ~PostgresDb() override { writes_.reset(); }
  PostgresDb(const PostgresDb&) = delete;
  PostgresDb& operator=(const PostgresDb&) = delete;

  void Transact(const std::function<void(Sql&)>& work) override { writes_->Run(work); }

  void Read(const std::function<void(Sql&)>& work) override {
    Slot& slot = Acquire();
    struct Release {
      PostgresDb& db;
      Slot& slot;
      ~Release() { db.Give(slot); }
    } release{*this, slot};
    // A serialisation failure or a deadlock is retried a few times; anything else is an
    // error of this request.
    for (int attempt = 0;; ++attempt) {
      try {
        if (!slot.conn || !slot.conn->is_open())
          slot.conn = std::make_unique<pqxx::connection>(url_);
        pqxx::work txn(*slot.conn);
        PgSql sql(txn);
        work(sql);
        txn.commit();
        return;
      } catch (const pqxx::broken_connection& e) {
        slot.conn.reset();
        throw DatabaseError(std::string("PostgreSQL connection lost: ") + e.what());
      } catch (const pqxx::sql_error& e) {
        const std::string& state = e.sqlstate();
        if ((state == "40001" || state == "40P01") && attempt < 5) continue;
        throw DatabaseError(std::string("PostgreSQL: ") + e.what());
      } catch (const pqxx::failure& e) {
        slot.conn.reset();
        throw DatabaseError(std::string("PostgreSQL: ") + e.what());
      }
    }
  }
  std::string_view Engine() const override { return "postgresql"; }

 private:
  static constexpr size_t kMaxBatch = 64;

  // One transaction for the batch, a savepoint for each item. An item that
  // meets a deadlock or a serialisation failure ends the transaction there: the items before
  // it commit, releasing their locks (another transaction may be waiting for them), and it
  // starts the next transaction with those after it. A lost connection or a failed commit
  // fails every item not yet committed.
  void RunBatch(std::span<WriteQueue::Item* const> batch) {
    size_t committed = 0;
    auto failRest = [&](const std::exception_ptr& error) {
      for (size_t i = committed; i < batch.size(); ++i)
        if (!batch[i]->error) batch[i]->error = error;
    };
    Slot& slot = Acquire();
    struct Release {
      PostgresDb& db;
      Slot& slot;
      ~Release() { db.Give(slot); }
    } release{*this, slot};
    try {
      int attempts = 0;  // of the item at `next`
      size_t next = 0;
      while (next < batch.size()) {
        if (!slot.conn || !slot.conn->is_open())
          slot.conn = std::make_unique<pqxx::connection>(url_);
        pqxx::work txn(*slot.conn);
        while (next < batch.size()) {
          WriteQueue::Item& item = *batch[next];
          // The savepoint by hand: this libpqxx's subtransaction opens its savepoint only
          // for its own statements, not for parameterised ones.
          txn.exec("SAVEPOINT item");
          bool retry = false;
          try {
            PgSql sql(txn);
            item.work(sql);
          } catch (const pqxx::broken_connection&) {
            throw;
          } catch (const pqxx::sql_error& e) {
            retry = Retryable(e) && attempts < 5;
            if (!retry)
              item.error =
                  std::make_exception_ptr(DatabaseError(std::string("PostgreSQL: ") + e.what()));
          } catch (const pqxx::failure&) {
            throw;
          } catch (...) {
            item.error = std::current_exception();
          }
          txn.exec(item.error || retry ? "ROLLBACK TO SAVEPOINT item" : "RELEASE SAVEPOINT item");
          if (retry) {
            ++attempts;
            break;
          }
          ++next;
          attempts = 0;
        }
        txn.commit();
        committed = next;
      }
    } catch (const pqxx::broken_connection& e) {
      slot.conn.reset();
      failRest(std::make_exception_ptr(
          DatabaseError(std::string("PostgreSQL connection lost: ") + e.what())));
    } catch (const pqxx::failure& e) {
      slot.conn.reset();
      failRest(std::make_exception_ptr(DatabaseError(std::string("PostgreSQL: ") + e.what())));
    } catch (const std::exception& e) {
      failRest(std::make_exception_ptr(DatabaseError(std::string("PostgreSQL: ") + e.what())));
    }
  }

  struct Slot {
    std::unique_ptr<pqxx::connection> conn;
    bool busy = false;
  };

  Slot& Acquire() {
    std::unique_lock lock(mutex_);
    while (true) {
      for (Slot& s : slots_)
        if (!s.busy) {
          s.busy = true;
          return s;
        }
      freed_.wait(lock);
    }
  }
  void Give(Slot& slot) {
    {
      std::lock_guard lock(mutex_);
      slot.busy = false;
    }
    freed_.notify_one();
  }

  std::string url_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable freed_;
  // Last, so that it stops (running what is queued) before the pool goes.
  std::unique_ptr<WriteQueue> writes_;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url, int poolSize) {
  return std::make_unique<PostgresDb>(url, poolSize < 1 ? 1 : poolSize);
}

}  // namespace server
