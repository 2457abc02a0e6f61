/*
 * Turns each request for account, device, save, error report, support code or budget data into one
 * database transaction, whose lambda leaves its result in a captured local that the method then
 * returns. Pure lookups go through Read, which on SQLite uses connections set to refuse writes;
 * whatever changes a row must go through Transact. The methods that take a DeviceProof check it
 * with Holds inside the same transaction as the work it permits, and an empty or false result
 * tells the caller it failed. Limits and counters are tested and changed in single SQL statements
 * where possible, because several servers may share one PostgreSQL.
 */
#include "server/storage/Store.h"

namespace server {
namespace {

// SQL NULL becomes 0; text that is not a number makes std::stoll throw, which ends the transaction
// around it.
int64_t ToInt(const std::optional<std::string>& text) {
  return text ? std::stoll(*text) : 0;
}

// `where` is pasted into the SQL, so it must be a fixed condition with one $1, and outside input
// belongs in `key`, which is bound. The r[...] indexes below follow the order of the SELECT list.
std::optional<Account> ReadAccount(Sql& sql, std::string_view where, const SqlValue& key) {
  std::vector<SqlRow> rows =
      sql.Query(std::string("SELECT id, email, pwd_hash, pending_hash, failed_logins, locked_until"
                            " FROM accounts WHERE ") +
                    std::string(where),
                {key});
  if (rows.empty()) return std::nullopt;
  const SqlRow& r = rows[0];
  Account a;
  a.id = ToInt(r[0]);
  a.email = r[1].value_or("");
  a.pwdHash = r[2].value_or("");
  // Stays optional, unlike the other text columns: NULL means that no pending password is set.
  a.pendingHash = r[3];
  a.failedLogins = ToInt(r[4]);
  a.lockedUntil = ToInt(r[5]);
  return a;
}

// Gives the device the account's next number. RETURNING sees the row after the update, so with
// next_did at 1 the row now holds 2 and the device gets 1. Numbers are not reused within an
// account. The account must exist, as the result is dereferenced unchecked.
DeviceRef Attach(Sql& sql, int64_t accountId, const std::string& deviceHash, int64_t now) {
  const int64_t did2 = *sql.QueryInt(
      "UPDATE accounts SET next_did = next_did + 1 WHERE id = $1 RETURNING next_did - 1",
      {accountId});
  // The hash is the primary key, so a device moving to another account, or attaching again, must
  // lose its old row before the insert.
  sql.Exec("DELETE FROM devices WHERE hash = $1", {deviceHash});
  sql.Exec("INSERT INTO devices (hash, account_id, did2, attached_at) VALUES ($1, $2, $3, $4)",
           {deviceHash, accountId, did2, now});
  return {accountId, did2};
}

// All three values must match one row. Attaching a device again gives it a new did2, so a proof
// from before that no longer holds.
bool Holds(Sql& sql, const DeviceProof& p) {
  return sql
      .QueryInt("SELECT 1 FROM devices WHERE hash = $1 AND account_id = $2 AND did2 = $3",
                {p.deviceHash, p.accountId, p.did2})
      .has_value();
}

}  // namespace

// Returns empty, with nothing written, when the email already has an account.
std::optional<DeviceRef> Store::CreateAccount(const std::string& email, const std::string& pwdHash,
                                              const std::string& deviceHash, int64_t now) {
  std::optional<DeviceRef> made;
  db_.Transact([&](Sql& sql) {
    if (sql.QueryInt("SELECT 1 FROM accounts WHERE email = $1", {email})) return;
    // The counter starts at 0, so the first account gets 1. Being separate from the accounts
    // table, it does not hand out the id of a deleted account again.
    const int64_t id = *sql.QueryInt(
        "UPDATE counters SET value = value + 1 WHERE name = 'account_id' RETURNING value", {});
    sql.Exec(
        "INSERT INTO accounts (id, email, pwd_hash, pending_hash, next_did, failed_logins,"
        " locked_until, mail_day, mails_that_day, created_at)"
        " VALUES ($1, $2, $3, NULL, 1, 0, 0, 0, 0, $4)",
        {id, email, pwdHash, now});
    // Must follow the insert, since Attach takes the device number from the new account's row.
    made = Attach(sql, id, deviceHash, now);
  });
  return made;
}

std::optional<Account> Store::FindAccount(const std::string& email) {
  std::optional<Account> found;
  db_.Read([&](Sql& sql) { found = ReadAccount(sql, "email = $1", email); });
  return found;
}

std::optional<Account> Store::FindAccountById(int64_t id) {
  std::optional<Account> found;
  db_.Read([&](Sql& sql) { found = ReadAccount(sql, "id = $1", id); });
  return found;
}

DeviceRef Store::AttachDevice(int64_t accountId, const std::string& deviceHash, int64_t now) {
  DeviceRef ref;
  db_.Transact([&](Sql& sql) { ref = Attach(sql, accountId, deviceHash, now); });
  return ref;
}

std::optional<DeviceRef> Store::FindDevice(const std::string& deviceHash) {
  std::optional<DeviceRef> ref;
  db_.Read([&](Sql& sql) {
    std::vector<SqlRow> rows =
        sql.Query("SELECT account_id, did2 FROM devices WHERE hash = $1", {deviceHash});
    if (!rows.empty()) ref = DeviceRef{ToInt(rows[0][0]), ToInt(rows[0][1])};
  });
  return ref;
}

// SET expressions read the row as it was before the update, hence the repeated + 1. With
// maxFailures 5, lockSeconds 900 and now 1000, a fifth failure finds 4, sets locked_until to 1900,
// and the second statement puts the count back to 0. Failures during a running lock are cleared by
// it too.
void Store::RecordLoginFailure(int64_t accountId, int64_t now, int maxFailures,
                               int64_t lockSeconds) {
  db_.Transact([&](Sql& sql) {
    sql.Exec(
        "UPDATE accounts SET failed_logins = failed_logins + 1,"
        " locked_until = CASE WHEN failed_logins + 1 >= CAST($2 AS BIGINT)"
        " THEN CAST($3 AS BIGINT) ELSE locked_until END WHERE id = $1",
        {accountId, int64_t{maxFailures}, now + lockSeconds});
    // A lock starts a fresh count, so that the next lock needs as many failures again.
    sql.Exec(
        "UPDATE accounts SET failed_logins = 0 WHERE id = $1 AND locked_until > CAST($2 AS "
        "BIGINT)",
        {accountId, now});
  });
}

void Store::RecordLoginSuccess(int64_t accountId, bool promotePending) {
  db_.Transact([&](Sql& sql) {
    // The NULL test keeps an absent pending hash from being copied into pwd_hash, which is NOT
    // NULL; in that case the row, failure count included, stays as it is.
    if (promotePending) {
      sql.Exec(
          "UPDATE accounts SET pwd_hash = pending_hash, pending_hash = NULL, failed_logins = 0"
          " WHERE id = $1 AND pending_hash IS NOT NULL",
          {accountId});
    } else {
      sql.Exec("UPDATE accounts SET failed_logins = 0 WHERE id = $1", {accountId});
    }
  });
}

bool Store::SetPendingPassword(int64_t accountId, const std::string& hash, int64_t now,
                               int maxPerDay) {
  bool stored = false;
  // Whole days since the Unix epoch, so the allowance renews at midnight UTC: 200000 / 86400 gives
  // day 2.
  const int64_t day = now / 86400;
  db_.Transact([&](Sql& sql) {
    sql.Exec(
        "UPDATE accounts SET mails_that_day = 0, mail_day = $2 WHERE id = $1 AND mail_day <> $2",
        {accountId, day});
    // Tests the limit, counts and stores in one statement. With maxPerDay 3, counts 0, 1 and 2
    // pass; a fourth call finds 3, returns false and leaves the earlier pending hash in place.
    stored = sql.QueryInt(
                    "UPDATE accounts SET pending_hash = $2, mails_that_day = mails_that_day + 1"
                    " WHERE id = $1 AND mails_that_day < CAST($3 AS BIGINT) RETURNING id",
                    {accountId, hash, int64_t{maxPerDay}})
                 .has_value();
  });
  return stored;
}

// One attached device is enough to delete the account for all of them. The schema declares no
// foreign keys, so saves and devices have to be deleted here by name.
bool Store::DeleteAccount(const DeviceProof& proof) {
  bool done = false;
  db_.Transact([&](Sql& sql) {
    if (!Holds(sql, proof)) return;
    sql.Exec("DELETE FROM saves WHERE account_id = $1", {proof.accountId});
    sql.Exec("DELETE FROM devices WHERE account_id = $1", {proof.accountId});
    sql.Exec("DELETE FROM accounts WHERE id = $1", {proof.accountId});
    done = true;
  });
  return done;
}

bool Store::RemoveDevice(const DeviceProof& proof) {
  bool done = false;
  db_.Transact([&](Sql& sql) {
    if (!Holds(sql, proof)) return;
    sql.Exec("DELETE FROM devices WHERE hash = $1", {proof.deviceHash});
    done = true;
  });
  return done;
}

// Empty means the proof failed; 0 means the account has no save yet, which is unambiguous because
// the first save is number 1.
std::optional<int64_t> Store::GetSavenumber(const DeviceProof& proof) {
  std::optional<int64_t> number;
  db_.Read([&](Sql& sql) {
    if (!Holds(sql, proof)) return;
    number = sql.QueryInt("SELECT number FROM saves WHERE account_id = $1", {proof.accountId})
                 .value_or(0);
  });
  return number;
}

std::optional<std::optional<StoredSave>> Store::GetSave(const DeviceProof& proof) {
  std::optional<std::optional<StoredSave>> result;
  db_.Read([&](Sql& sql) {
    if (!Holds(sql, proof)) return;
    std::vector<SqlRow> rows =
        sql.Query("SELECT data, number FROM saves WHERE account_id = $1", {proof.accountId});
    // Fills the outer optional and leaves the inner one empty: the proof held, but there may be no
    // save. An empty outer optional means the proof failed.
    result.emplace();
    if (!rows.empty()) *result = StoredSave{rows[0][0].value_or(""), ToInt(rows[0][1])};
  });
  return result;
}

std::optional<int64_t> Store::SetSave(const DeviceProof& proof, const std::string& data,
                                      int64_t now) {
  std::optional<int64_t> number;
  db_.Transact([&](Sql& sql) {
    if (!Holds(sql, proof)) return;
    // Each statement alone takes the next number, so that concurrent sends from several
    // devices (and several server processes) each get their own and the last answered save
    // is the stored one. The update comes first: an upsert builds the row twice, and a save
    // is 100 KB and more.
    const std::vector<SqlValue> params{proof.accountId, SqlText{data}, now};
    number = sql.QueryInt(
        "UPDATE saves SET number = number + 1, data = $2, updated_at = $3"
        " WHERE account_id = $1 RETURNING number",
        params);
    // Empty here means the account has no row in saves yet.
    if (number) return;
    // The first save, or one racing another server's first save.
    number = sql.QueryInt(
        "INSERT INTO saves (account_id, number, data, updated_at) VALUES ($1, 1, $2, $3)"
        " ON CONFLICT (account_id) DO UPDATE SET number = saves.number + 1,"
        " data = excluded.data, updated_at = excluded.updated_at RETURNING number",
        params);
  });
  return number;
}

// A repeated key only raises count and last_seen; the first body and its size stay. With a cap of
// 100 and reports of 40, 50 and 30 bytes, oldest first, the total of 120 drops to 80 after one
// deletion. A body larger than the cap ends up deleted itself.
void Store::StoreErrorReport(const std::string& keyHash, const std::string& body, int64_t now,
                             int64_t capBytes) {
  db_.Transact([&](Sql& sql) {
    sql.Exec(
        "INSERT INTO error_reports (key_hash, body, bytes, count, first_seen, last_seen)"
        " VALUES ($1, $2, $3, 1, $4, $4) ON CONFLICT (key_hash) DO UPDATE SET"
        " count = error_reports.count + 1, last_seen = excluded.last_seen",
        {keyHash, body, static_cast<int64_t>(body.size()), now});
    int64_t total = sql.QueryInt("SELECT SUM(bytes) FROM error_reports", {}).value_or(0);
    while (total > capBytes) {
      std::vector<SqlRow> oldest = sql.Query(
          "SELECT key_hash, bytes FROM error_reports ORDER BY last_seen, key_hash LIMIT 1", {});
      if (oldest.empty()) break;
      sql.Exec("DELETE FROM error_reports WHERE key_hash = $1", {oldest[0][0].value_or("")});
      total -= ToInt(oldest[0][1]);
    }
  });
}

int64_t Store::ErrorReportBytes() {
  int64_t total = 0;
  db_.Read([&](Sql& sql) {
    total = sql.QueryInt("SELECT SUM(bytes) FROM error_reports", {}).value_or(0);
  });
  return total;
}

// Issuing a code again replaces it and drops any upload left under it, so the new holder does not
// inherit old data.
void Store::IssueCode(const SupportCode& code, const std::optional<std::string>& save) {
  db_.Transact([&](Sql& sql) {
    sql.Exec("DELETE FROM support_codes WHERE code = $1", {code.code});
    sql.Exec("DELETE FROM support_uploads WHERE code = $1", {code.code});
    sql.Exec(
        "INSERT INTO support_codes (code, direction, save, created_at, expires_at)"
        " VALUES ($1, $2, $3, $4, $5)",
        {code.code, code.direction, save ? SqlValue(*save) : SqlValue(), code.createdAt,
         code.expiresAt});
  });
}

// A code expiring at 1000 is found at 999 but not at 1000. The last field is a fixed false here;
// ListCodes is what looks for an upload.
std::optional<SupportCode> Store::FindCode(const std::string& code, int64_t now) {
  std::optional<SupportCode> found;
  db_.Read([&](Sql& sql) {
    std::vector<SqlRow> rows = sql.Query(
        "SELECT code, direction, created_at, expires_at FROM support_codes"
        " WHERE code = $1 AND expires_at > $2",
        {code, now});
    if (rows.empty()) return;
    found = SupportCode{rows[0][0].value_or(""), rows[0][1].value_or(""), ToInt(rows[0][2]),
                        ToInt(rows[0][3]), false};
  });
  return found;
}

// Lists expired codes too. The left join keeps codes without an upload, whose u.code is then NULL.
std::vector<SupportCode> Store::ListCodes() {
  std::vector<SupportCode> codes;
  db_.Read([&](Sql& sql) {
    for (const SqlRow& r : sql.Query(
             "SELECT c.code, c.direction, c.created_at, c.expires_at, u.code FROM support_codes c"
             " LEFT JOIN support_uploads u ON u.code = c.code ORDER BY c.created_at, c.code",
             {}))
      codes.push_back(
          {r[0].value_or(""), r[1].value_or(""), ToInt(r[2]), ToInt(r[3]), r[4].has_value()});
  });
  return codes;
}

// A second upload under the same code replaces the first. Only support_uploads is touched, so
// checking the code is up to the caller.
void Store::StoreUpload(const std::string& code, const std::string& save, const std::string& info,
                        int64_t now) {
  db_.Transact([&](Sql& sql) {
    sql.Exec(
        "INSERT INTO support_uploads (code, save, info, received_at) VALUES ($1, $2, $3, $4)"
        " ON CONFLICT (code) DO UPDATE SET save = excluded.save, info = excluded.info,"
        " received_at = excluded.received_at",
        {code, SqlText{save}, info, now});
  });
}

// Removes the code along with its upload. Expiry is not considered, so an upload can still be
// collected after its code has run out.
std::optional<std::string> Store::TakeUpload(const std::string& code) {
  std::optional<std::string> save;
  db_.Transact([&](Sql& sql) {
    std::vector<SqlRow> rows =
        sql.Query("SELECT save FROM support_uploads WHERE code = $1", {code});
    if (rows.empty()) return;
    save = rows[0][0];
    sql.Exec("DELETE FROM support_uploads WHERE code = $1", {code});
    sql.Exec("DELETE FROM support_codes WHERE code = $1", {code});
  });
  return save;
}

// Deleting and reading in one statement lets just one of several simultaneous callers get the row.
// An unknown, expired or non-download code gives empty and deletes nothing.
std::optional<std::string> Store::TakeDownload(const std::string& code, int64_t now) {
  std::optional<std::string> save;
  db_.Transact([&](Sql& sql) {
    std::vector<SqlRow> rows = sql.Query(
        "DELETE FROM support_codes WHERE code = $1 AND direction = 'download'"
        " AND expires_at > $2 RETURNING save",
        {code, now});
    if (!rows.empty()) save = rows[0][0];
  });
  return save;
}

// The upsert makes sure the row exists and zeroes `used` when the period differs from the stored
// one. With limit 2, two calls in a period succeed and the third returns false without counting.
bool Store::Spend(const std::string& name, int64_t period, int64_t limit) {
  bool spent = false;
  db_.Transact([&](Sql& sql) {
    sql.Exec(
        "INSERT INTO budgets (name, period, used) VALUES ($1, $2, 0) ON CONFLICT (name) DO UPDATE"
        " SET used = CASE WHEN budgets.period = excluded.period THEN budgets.used ELSE 0 END,"
        " period = excluded.period",
        {name, period});
    spent = sql.QueryInt(
                   "UPDATE budgets SET used = used + 1 WHERE name = $1 AND used < CAST($2 AS "
                   "BIGINT) RETURNING used",
                   {name, limit})
                .has_value();
  });
  return spent;
}

}  // namespace server
