#pragma once
// A SQL database behind one small interface, so that the server's queries are written once
// and run on SQLite (one machine) and PostgreSQL (several).
//
// Queries use PostgreSQL's numbered placeholders ($1, $2, ...) and only SQL that both
// engines read the same way. Every value is bound as a parameter, never spliced into the text.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

// Text bound without a copy (a save of 100 KB and more); the text must outlive the statement.
struct SqlText {
  std::string_view text;
};

using SqlValue = std::variant<std::monostate, int64_t, std::string, SqlText>;
using SqlRow = std::vector<std::optional<std::string>>;

// The database could not be reached or refused a statement; the request answers an error.
class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One transaction's view of the database.
class Sql {
 public:
  virtual ~Sql() = default;
  virtual std::vector<SqlRow> Query(std::string_view sql, const std::vector<SqlValue>& params) = 0;

  // The first column of the first row as a number, or nullopt when there is no row or it
  // is NULL.
  std::optional<int64_t> QueryInt(std::string_view sql, const std::vector<SqlValue>& params);
  void Exec(std::string_view sql, const std::vector<SqlValue>& params = {}) { Query(sql, params); }
};

class Database {
 public:
  virtual ~Database() = default;
  // Runs `work` in one transaction: committed when it returns, rolled back when it throws.
  // Throws DatabaseError when the database fails.
  virtual void Transact(const std::function<void(Sql&)>& work) = 0;
  // The same for work that only reads: on SQLite it runs beside other readers and beside the
  // one writer instead of waiting for them.
  virtual void Read(const std::function<void(Sql&)>& work) { Transact(work); }
  virtual std::string_view Engine() const = 0;
};

// "sqlite:PATH" or "postgresql://..." (a libpq address; parts left out come from the PG*
// environment variables). Throws DatabaseError when it cannot be opened.
std::unique_ptr<Database> OpenDatabase(const std::string& url, int poolSize);

// `readers` connections at most read beside the one writer. The write-ahead log is brought
// back under `walBoundBytes` whenever it passes them (plus what one transaction writes).
inline constexpr int64_t kSqliteWalBoundBytes = int64_t{64} << 20;
std::unique_ptr<Database> OpenSqlite(const std::string& path, int readers = 4,
                                     int64_t walBoundBytes = kSqliteWalBoundBytes);
std::unique_ptr<Database> OpenPostgres(const std::string& url, int poolSize);

// Brings the schema to the newest numbered migration; returns how many ran.
int Migrate(Database& db);
int SchemaVersion(Database& db);

}  // namespace server
