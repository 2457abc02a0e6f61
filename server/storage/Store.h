#pragma once
// What the server keeps, as operations over the database: accounts and their devices, the
// numbered saves, error reports, support codes and the shared budgets. Each operation is one
// transaction, so several server processes on one database never see half of another's work.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/Database.h"

namespace server {

struct Account {
  int64_t id = 0;
  std::string email;
  std::string pwdHash;
  std::optional<std::string> pendingHash;
  int64_t failedLogins = 0;
  int64_t lockedUntil = 0;
};

struct DeviceRef {
  int64_t accountId = 0;
  int64_t did2 = 0;
};

// What a device-checked request carries: the account, the device number and the hash of the
// device identifier. The request acts only when that device is registered so.
struct DeviceProof {
  int64_t accountId = 0;
  int64_t did2 = 0;
  std::string deviceHash;
};

struct StoredSave {
  std::string data;
  int64_t number = 0;
};

struct SupportCode {
  std::string code;
  std::string direction;  // "upload" or "download"
  int64_t createdAt = 0;
  int64_t expiresAt = 0;
  bool hasUpload = false;  // an upload code whose save waits for staff
};

class Store {
 public:
  explicit Store(Database& db) : db_(db) {}

  Database& Db() { return db_; }

  // Accounts --------------------------------------------------------------------------------
  // Creates the account with this device as device 1; nullopt when the address is taken. A
  // device hash that belonged to another account moves here.
  std::optional<DeviceRef> CreateAccount(const std::string& email, const std::string& pwdHash,
                                         const std::string& deviceHash, int64_t now);
  std::optional<Account> FindAccount(const std::string& email);
  std::optional<Account> FindAccountById(int64_t id);
  // Gives the device a new number in the account (numbers are never reused); the hash leaves
  // any account it belonged to.
  DeviceRef AttachDevice(int64_t accountId, const std::string& deviceHash, int64_t now);
  std::optional<DeviceRef> FindDevice(const std::string& deviceHash);
  // Counts a failed login; locks the account for `lockSeconds` once `maxFailures` is reached.
  void RecordLoginFailure(int64_t accountId, int64_t now, int maxFailures, int64_t lockSeconds);
  // A good login: failures cleared; with `promotePending` the pending hash becomes current.
  void RecordLoginSuccess(int64_t accountId, bool promotePending);
  // Stores a new pending password hash if the account has mailed fewer than `maxPerDay` today.
  bool SetPendingPassword(int64_t accountId, const std::string& hash, int64_t now, int maxPerDay);

  // Device-checked operations: each checks the proof in the same transaction as its work and
  // answers nullopt (or false) when the device is not registered so.
  // Removes the account, its devices and its save at once.
  bool DeleteAccount(const DeviceProof& proof);
  bool RemoveDevice(const DeviceProof& proof);
  // The number of the stored save, 0 when there is none.
  std::optional<int64_t> GetSavenumber(const DeviceProof& proof);
  // The outer nullopt: not the device; the inner: no save yet.
  std::optional<std::optional<StoredSave>> GetSave(const DeviceProof& proof);
  // Stores the save and returns its number, one above the previous (1 for the first).
  std::optional<int64_t> SetSave(const DeviceProof& proof, const std::string& data, int64_t now);

  // Error reports --------------------------------------------------------------------------
  // Stores a report once per key (later ones count and refresh its time), then drops the
  // oldest reports while the total exceeds `capBytes`.
  void StoreErrorReport(const std::string& keyHash, const std::string& body, int64_t now,
                        int64_t capBytes);
  int64_t ErrorReportBytes();

  // Support codes -------------------------------------------------------------------------
  void IssueCode(const SupportCode& code, const std::optional<std::string>& save);
  std::optional<SupportCode> FindCode(const std::string& code, int64_t now);
  std::vector<SupportCode> ListCodes();
  // Stores (or replaces) the save uploaded with an upload code.
  void StoreUpload(const std::string& code, const std::string& save, const std::string& info,
                   int64_t now);
  std::optional<std::string> TakeUpload(const std::string& code);
  // The save attached to a live download code; the code is spent by this call.
  std::optional<std::string> TakeDownload(const std::string& code, int64_t now);

  // Budgets shared by every server process: `used` within the period `period`. Returns false
  // (and uses nothing) when `limit` is already spent.
  bool Spend(const std::string& name, int64_t period, int64_t limit);

 private:
  Database& db_;
};

}  // namespace server
