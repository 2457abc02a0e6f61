// PostgreSQL through libpqxx: a small pool of connections, each used by one transaction at
// a time. A connection that breaks is dropped and opened again at its next use, so the
// server answers errors while the database is away and serves again once it is back.
//
// Writes are not grouped as on SQLite: PostgreSQL runs them side by side, and a group that
// holds the rows of several accounts until its commit meets other groups (of this process or
// another server's) in deadlocks, each settled only after the database's deadlock timeout.
#include <pqxx/pqxx>

#include <condition_variable>
#include <mutex>

#include "server/storage/Database.h"

namespace server {
namespace {

class PgSql final : public Sql {
 public:
  explicit PgSql(pqxx::work& work) : work_(work) {}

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
  pqxx::work& work_;
};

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
  }

  void Transact(const std::function<void(Sql&)>& work) override {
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
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url, int poolSize) {
  return std::make_unique<PostgresDb>(url, poolSize < 1 ? 1 : poolSize);
}

}  // namespace server
