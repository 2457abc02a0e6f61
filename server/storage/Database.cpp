/*
 * Holds what both engines share: reading a single number from a result, and choosing the engine by
 * the URL's prefix.
 */
#include "server/storage/Database.h"

#include <charconv>

namespace server {

std::optional<int64_t> Sql::QueryInt(std::string_view sql, const std::vector<SqlValue>& params) {
  std::vector<SqlRow> rows = Query(sql, params);
  if (rows.empty() || rows[0].empty() || !rows[0][0]) return std::nullopt;
  const std::string& text = *rows[0][0];
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number that fits: "12a" stops at the "a" and throws.
  if (ec != std::errc() || ptr != text.data() + text.size())
    throw DatabaseError("not a number: column holds text");
  return value;
}

std::unique_ptr<Database> OpenDatabase(const std::string& url, int poolSize) {
  // SQLite gets only what follows the prefix, PostgreSQL the whole URL.
  if (url.rfind("sqlite:", 0) == 0) return OpenSqlite(url.substr(7), poolSize);
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
    return OpenPostgres(url, poolSize);
  throw DatabaseError("database URL must start with sqlite: or postgresql://");
}

}  // namespace server
