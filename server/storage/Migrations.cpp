// Numbered schema migrations, run in order at start. A published migration is never
// changed; a new schema change is a new entry at the end.
#include <array>

#include "server/storage/Database.h"

namespace server {
namespace {

struct Migration {
  int version;
  std::string_view sql[12];
};

// Written in the SQL that SQLite and PostgreSQL read alike: BIGINT and TEXT columns, no
// engine-specific defaults. Times are Unix seconds.
const std::array<Migration, 1> kMigrations = {{
    {1,
     {
         "CREATE TABLE counters (name TEXT PRIMARY KEY, value BIGINT NOT NULL)",
         "INSERT INTO counters (name, value) VALUES ('account_id', 0)",
         "CREATE TABLE accounts (id BIGINT PRIMARY KEY, email TEXT NOT NULL UNIQUE,"
         " pwd_hash TEXT NOT NULL, pending_hash TEXT, next_did BIGINT NOT NULL,"
         " failed_logins BIGINT NOT NULL, locked_until BIGINT NOT NULL,"
         " mail_day BIGINT NOT NULL, mails_that_day BIGINT NOT NULL, created_at BIGINT NOT NULL)",
         "CREATE TABLE devices (hash TEXT PRIMARY KEY, account_id BIGINT NOT NULL,"
         " did2 BIGINT NOT NULL, attached_at BIGINT NOT NULL, UNIQUE (account_id, did2))",
         "CREATE TABLE saves (account_id BIGINT PRIMARY KEY, number BIGINT NOT NULL,"
         " data TEXT NOT NULL, updated_at BIGINT NOT NULL)",
         "CREATE TABLE error_reports (key_hash TEXT PRIMARY KEY, body TEXT NOT NULL,"
         " bytes BIGINT NOT NULL, count BIGINT NOT NULL, first_seen BIGINT NOT NULL,"
         " last_seen BIGINT NOT NULL)",
         "CREATE INDEX error_reports_by_age ON error_reports (last_seen)",
         "CREATE TABLE support_codes (code TEXT PRIMARY KEY, direction TEXT NOT NULL,"
         " save TEXT, created_at BIGINT NOT NULL, expires_at BIGINT NOT NULL)",
         "CREATE TABLE support_uploads (code TEXT PRIMARY KEY, save TEXT NOT NULL,"
         " info TEXT NOT NULL, received_at BIGINT NOT NULL)",
         "CREATE TABLE budgets (name TEXT PRIMARY KEY, period BIGINT NOT NULL,"
         " used BIGINT NOT NULL)",
     }},
}};

void EnsureTable(Sql& sql) {
  sql.Exec(
      "CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY,"
      " applied_at BIGINT NOT NULL)");
}

}  // namespace

int SchemaVersion(Database& db) {
  int version = 0;
  db.Transact([&](Sql& sql) {
    EnsureTable(sql);
    version = static_cast<int>(
        sql.QueryInt("SELECT MAX(version) FROM schema_migrations", {}).value_or(0));
  });
  return version;
}

int Migrate(Database& db) {
  int ran = 0;
  for (const Migration& m : kMigrations) {
    db.Transact([&](Sql& sql) {
      if (db.Engine() == "postgresql") sql.Exec("SELECT pg_advisory_xact_lock(730500111)");
      EnsureTable(sql);
      // Several servers may start at once on one PostgreSQL: the advisory lock above makes
      // the later ones wait and then see the migration done.
      const int64_t current =
          sql.QueryInt("SELECT MAX(version) FROM schema_migrations", {}).value_or(0);
      if (current >= m.version) return;
      sql.Exec("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, 0)",
               {int64_t{m.version}});
      for (std::string_view statement : m.sql)
        if (!statement.empty()) sql.Exec(statement);
      ++ran;
    });
  }
  return ran;
}

}  // namespace server
