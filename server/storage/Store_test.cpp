// The storage rules on both engines: SQLite always, PostgreSQL when a server is reachable
// through the PG* environment (scripts/test runs the tests under pg_virtualenv).
#include "server/storage/Store.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

namespace server {
namespace {

namespace fs = std::filesystem;

// A fresh database per test: a SQLite file in a temporary folder, or a PostgreSQL schema of
// its own (tests run in parallel on one PostgreSQL).
class StoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::random_device rd;
    const std::string tag = std::to_string(rd()) + std::to_string(rd());
    if (GetParam() == "sqlite") {
      dir_ = fs::temp_directory_path() / ("tess-store-" + tag);
      fs::create_directories(dir_);
      db_ = OpenSqlite((dir_ / "test.db").string());
    } else {
      if (!std::getenv("PGHOST") && !std::getenv("PGDATABASE"))
        GTEST_SKIP() << "no PostgreSQL here (PGHOST unset): scripts/test runs these under "
                        "pg_virtualenv";
      schema_ = "t" + tag;
      OpenPostgres("postgresql://", 1)->Transact([&](Sql& sql) {
        sql.Exec("CREATE SCHEMA " + schema_);
      });
      db_ = OpenPostgres("postgresql:///?options=-csearch_path%3D" + schema_, 8);
    }
    EXPECT_EQ(Migrate(*db_), 1);
    store_ = std::make_unique<Store>(*db_);
  }
  void TearDown() override {
    store_.reset();
    db_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
    if (!schema_.empty())
      OpenPostgres("postgresql://", 1)->Transact([&](Sql& sql) {
        sql.Exec("DROP SCHEMA " + schema_ + " CASCADE");
      });
  }

  DeviceProof Proof(const DeviceRef& ref, const std::string& hash) {
    return {ref.accountId, ref.did2, hash};
  }

  fs::path dir_;
  std::string schema_;
  std::unique_ptr<Database> db_;
  std::unique_ptr<Store> store_;
};

TEST_P(StoreTest, MigrationsRunOnce) {
  EXPECT_EQ(Migrate(*db_), 0);
  EXPECT_EQ(SchemaVersion(*db_), 1);
}

TEST_P(StoreTest, AccountsDevicesAndTheirNumbers) {
  std::optional<DeviceRef> a = store_->CreateAccount("ann@example.com", "h1", "dev-a", 100);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->accountId, 1);
  EXPECT_EQ(a->did2, 1);
  EXPECT_FALSE(store_->CreateAccount("ann@example.com", "h2", "dev-x", 100)) << "address taken";
  std::optional<DeviceRef> b = store_->CreateAccount("bob@example.com", "h3", "dev-b", 100);
  EXPECT_EQ(b->accountId, 2);

  // Device numbers grow and are never given again, even after a removal.
  const DeviceRef a2 = store_->AttachDevice(1, "dev-a2", 101);
  EXPECT_EQ(a2.did2, 2);
  EXPECT_TRUE(store_->RemoveDevice(Proof(a2, "dev-a2")));
  EXPECT_FALSE(store_->FindDevice("dev-a2"));
  EXPECT_EQ(store_->AttachDevice(1, "dev-a2", 102).did2, 3);

  // A device hash belongs to one account at a time: logging in elsewhere moves it.
  const DeviceRef moved = store_->AttachDevice(2, "dev-a", 103);
  EXPECT_EQ(store_->FindDevice("dev-a")->accountId, 2);
  EXPECT_FALSE(store_->GetSavenumber(Proof(*a, "dev-a"))) << "the old registration is gone";
  EXPECT_EQ(store_->GetSavenumber(Proof(moved, "dev-a")), 0);

  // Only the registered device acts; deleting removes devices and save at once.
  const DeviceProof bob = Proof(*b, "dev-b");
  EXPECT_FALSE(store_->SetSave({2, 1, "dev-a"}, "AAAA", 104)) << "right account, wrong device";
  EXPECT_EQ(store_->SetSave(bob, "QUJD", 104), 1);
  EXPECT_FALSE(store_->DeleteAccount({2, 1, "dev-a2"}));
  EXPECT_TRUE(store_->DeleteAccount(bob));
  EXPECT_FALSE(store_->FindAccount("bob@example.com"));
  EXPECT_FALSE(store_->FindDevice("dev-a"));
  EXPECT_FALSE(store_->GetSave(bob));
  db_->Transact([&](Sql& sql) {
    EXPECT_EQ(sql.QueryInt("SELECT COUNT(*) FROM saves WHERE account_id = 2", {}), 0);
  });
}

TEST_P(StoreTest, TextWithSqlMetacharactersIsOnlyData) {
  const std::string email = "o'brien\"; DROP TABLE accounts; --@example.com";
  const std::string device = "x' OR '1'='1";
  std::optional<DeviceRef> ref = store_->CreateAccount(email, "h'", device, 1);
  ASSERT_TRUE(ref);
  EXPECT_EQ(store_->FindAccount(email)->pwdHash, "h'");
  EXPECT_FALSE(store_->FindDevice("anything' OR '1'='1"));
  EXPECT_EQ(store_->FindDevice(device)->accountId, ref->accountId);
  EXPECT_EQ(store_->SetSave(Proof(*ref, device), "'; --", 2), 1);
  EXPECT_EQ((*store_->GetSave(Proof(*ref, device)))->data, "'; --");
}

TEST_P(StoreTest, ConcurrentSendsEachGetTheNextNumber) {
  std::optional<DeviceRef> ref = store_->CreateAccount("many@example.com", "h", "d0", 1);
  std::vector<DeviceProof> devices = {Proof(*ref, "d0")};
  for (int d = 1; d < 6; ++d)
    devices.push_back(Proof(store_->AttachDevice(ref->accountId, "d" + std::to_string(d), 1),
                            "d" + std::to_string(d)));
  std::mutex mutex;
  std::map<int64_t, std::string> answered;
  std::vector<std::thread> threads;
  for (size_t d = 0; d < devices.size(); ++d)
    threads.emplace_back([&, d] {
      int64_t last = 0;
      for (int i = 0; i < 30; ++i) {
        const std::string data = "S" + std::to_string(d) + "x" + std::to_string(i);
        const int64_t n = store_->SetSave(devices[d], data, 2).value_or(-1);
        EXPECT_GT(n, last);
        last = n;
        std::lock_guard lock(mutex);
        EXPECT_TRUE(answered.emplace(n, data).second) << n;
      }
    });
  for (std::thread& t : threads) t.join();
  ASSERT_EQ(answered.size(), 180u);
  EXPECT_EQ(answered.begin()->first, 1);
  EXPECT_EQ(answered.rbegin()->first, 180);
  EXPECT_EQ((*store_->GetSave(devices[0]))->data, answered.rbegin()->second);
}

TEST_P(StoreTest, FailedLoginsLockAndPendingPasswordsWait) {
  const int64_t id = store_->CreateAccount("c@example.com", "old", "d", 0)->accountId;
  for (int i = 0; i < 2; ++i) store_->RecordLoginFailure(id, 1000, 3, 900);
  EXPECT_EQ(store_->FindAccountById(id)->lockedUntil, 0);
  store_->RecordLoginFailure(id, 1000, 3, 900);
  EXPECT_EQ(store_->FindAccountById(id)->lockedUntil, 1900);
  EXPECT_EQ(store_->FindAccountById(id)->failedLogins, 0) << "a lock starts a fresh count";

  EXPECT_TRUE(store_->SetPendingPassword(id, "new1", 86400 * 5, 2));
  EXPECT_TRUE(store_->SetPendingPassword(id, "new2", 86400 * 5 + 10, 2));
  EXPECT_FALSE(store_->SetPendingPassword(id, "new3", 86400 * 5 + 20, 2)) << "day's mails spent";
  EXPECT_TRUE(store_->SetPendingPassword(id, "new4", 86400 * 6, 2)) << "a new day";
  Account a = *store_->FindAccountById(id);
  EXPECT_EQ(a.pwdHash, "old");
  EXPECT_EQ(a.pendingHash, "new4");
  store_->RecordLoginSuccess(id, true);
  a = *store_->FindAccountById(id);
  EXPECT_EQ(a.pwdHash, "new4");
  EXPECT_FALSE(a.pendingHash);
}

TEST_P(StoreTest, ReportsOncePerKeyWithinTheTotalCap) {
  store_->StoreErrorReport("k1", std::string(400, 'a'), 10, 1000);
  store_->StoreErrorReport("k1", std::string(400, 'a'), 11, 1000);
  store_->StoreErrorReport("k2", std::string(400, 'b'), 12, 1000);
  EXPECT_EQ(store_->ErrorReportBytes(), 800);
  store_->StoreErrorReport("k3", std::string(400, 'c'), 13, 1000);
  EXPECT_EQ(store_->ErrorReportBytes(), 800) << "the oldest report went";
  db_->Transact([&](Sql& sql) {
    EXPECT_FALSE(sql.QueryInt("SELECT count FROM error_reports WHERE key_hash = 'k1'", {}));
    EXPECT_EQ(sql.QueryInt("SELECT count FROM error_reports WHERE key_hash = 'k2'", {}), 1);
  });
}

TEST_P(StoreTest, SupportCodesAndBudgets) {
  store_->IssueCode({"up1", "upload", 0, 100, false}, std::nullopt);
  store_->IssueCode({"dn1", "download", 0, 100, false}, std::string("SAVE"));
  EXPECT_FALSE(store_->FindCode("up1", 100)) << "expired";
  EXPECT_EQ(store_->FindCode("up1", 99)->direction, "upload");
  EXPECT_FALSE(store_->TakeDownload("up1", 50)) << "wrong direction";
  EXPECT_FALSE(store_->TakeDownload("dn1", 100)) << "expired";
  EXPECT_EQ(store_->TakeDownload("dn1", 50), "SAVE");
  EXPECT_FALSE(store_->TakeDownload("dn1", 50)) << "spent";
  store_->StoreUpload("up1", "one", "i", 1);
  store_->StoreUpload("up1", "two", "i", 2);
  EXPECT_TRUE(store_->ListCodes().at(0).hasUpload);
  EXPECT_EQ(store_->TakeUpload("up1"), "two");
  EXPECT_FALSE(store_->TakeUpload("up1"));

  EXPECT_TRUE(store_->Spend("b", 7, 2));
  EXPECT_TRUE(store_->Spend("b", 7, 2));
  EXPECT_FALSE(store_->Spend("b", 7, 2));
  EXPECT_TRUE(store_->Spend("b", 8, 2)) << "a new period";
}

// Runs each call on a thread of its own while one transaction holds the writer, so that the
// calls queue up and share the transaction after it.
void RunQueuedBehindOneWrite(Database& db, const std::vector<std::function<void()>>& calls) {
  std::atomic<bool> started = false;
  std::atomic<bool> release = false;
  std::thread blocker([&] {
    db.Transact([&](Sql&) {
      started = true;
      for (int i = 0; i < 500 && !release; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
  });
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::vector<std::thread> threads;
  for (const auto& call : calls) threads.emplace_back(call);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  release = true;
  blocker.join();
  for (std::thread& t : threads) t.join();
}

// Writes that commit together still succeed or fail alone: a work that throws, or whose
// statement the database refuses, is undone by itself and told so, while the others commit;
// every write answered as done is in the database, and no other.
TEST_P(StoreTest, WritesSharingACommitFailAlone) {
  db_->Transact([](Sql& sql) { sql.Exec("CREATE TABLE scratch (k BIGINT PRIMARY KEY)"); });
  db_->Transact([](Sql& sql) { sql.Exec("INSERT INTO scratch (k) VALUES (1000)"); });
  constexpr int kCalls = 24;
  std::array<std::string, kCalls> outcome;
  std::vector<std::function<void()>> calls;
  for (int i = 0; i < kCalls; ++i)
    calls.emplace_back([&, i] {
      try {
        db_->Transact([&](Sql& sql) {
          sql.Exec("INSERT INTO scratch (k) VALUES ($1)", {int64_t{i}});
          if (i % 3 == 1) throw std::runtime_error("work " + std::to_string(i));
          if (i % 3 == 2) sql.Exec("INSERT INTO scratch (k) VALUES (1000)");
        });
        outcome[i] = "done";
      } catch (const DatabaseError&) {
        outcome[i] = "database";
      } catch (const std::runtime_error& e) {
        outcome[i] = e.what();
      }
    });
  RunQueuedBehindOneWrite(*db_, calls);
  std::set<int64_t> stored;
  db_->Read([&](Sql& sql) {
    for (const SqlRow& r : sql.Query("SELECT k FROM scratch WHERE k < 1000", {}))
      stored.insert(std::stoll(*r[0]));
  });
  for (int i = 0; i < kCalls; ++i) {
    const char* want[] = {"done", "", "database"};
    EXPECT_EQ(outcome[i], i % 3 == 1 ? "work " + std::to_string(i) : want[i % 3]) << i;
    EXPECT_EQ(stored.count(i), outcome[i] == "done" ? 1u : 0u) << i;
  }
}

// SQLite groups writes in one transaction, and gives a whole transaction up on some errors
// (a full disk, an I/O error). The writes already run in it are then lost, and must be
// answered as failed; those after it go on in a new transaction. A work that ends the
// transaction itself stands in for the error here.
TEST_P(StoreTest, SqliteWritesOfALostTransactionAreAnsweredAsFailed) {
  if (GetParam() != "sqlite") GTEST_SKIP() << "SQLite's own behaviour";
  db_->Transact([](Sql& sql) { sql.Exec("CREATE TABLE scratch (k BIGINT PRIMARY KEY)"); });
  std::array<std::string, 3> outcome;
  auto call = [&](int i, bool endsTransaction) {
    return [&, i, endsTransaction] {
      // In order: each waits for the one before it to be queued.
      std::this_thread::sleep_for(std::chrono::milliseconds(40 * i));
      try {
        db_->Transact([&](Sql& sql) {
          sql.Exec("INSERT INTO scratch (k) VALUES ($1)", {int64_t{i}});
          if (endsTransaction) sql.Exec("ROLLBACK");
        });
        outcome[i] = "done";
      } catch (const DatabaseError&) {
        outcome[i] = "failed";
      }
    };
  };
  RunQueuedBehindOneWrite(*db_, {call(0, false), call(1, true), call(2, false)});
  EXPECT_EQ(outcome[0], "failed") << "its transaction was lost";
  EXPECT_EQ(outcome[1], "failed");
  EXPECT_EQ(outcome[2], "done");
  std::vector<SqlRow> rows;
  db_->Read([&](Sql& sql) { rows = sql.Query("SELECT k FROM scratch ORDER BY k", {}); });
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "2");

  // A work that opens a transaction of its own is refused rather than left waiting for
  // itself behind the one writer.
  EXPECT_THROW(db_->Transact([&](Sql&) { db_->Transact([](Sql&) {}); }), std::logic_error);
}

// Constant writes of large rows, with readers beside them: SQLite's log would grow for as
// long as the writes go on. It stays near its bound (here 1 MiB; the checkpointer looks at the
// log every 1,000 pages, about 4 MiB, or every second, and a commit may overshoot by what it
// writes), and every answered write is in the database when it is opened again.
TEST(SqliteLog, StaysBoundedUnderConstantWritesAndLosesNothing) {
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("tess-wal-" + std::to_string(rd()));
  fs::create_directories(dir);
  const std::string path = (dir / "wal.db").string();
  const fs::path wal = path + "-wal";
  constexpr int64_t kBound = int64_t{1} << 20;
  constexpr int kWriters = 6;
  const std::string row(100 * 1024, 'Q');
  std::array<int64_t, kWriters> answered{};
  int64_t largestLog = 0;
  int64_t written = 0;
  {
    std::unique_ptr<Database> db = OpenSqlite(path, 2, kBound);
    db->Transact([](Sql& sql) {
      sql.Exec("CREATE TABLE rows (k BIGINT PRIMARY KEY, n BIGINT NOT NULL, data TEXT)");
    });
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
      threads.emplace_back([&, w] {
        // The first row of each, then updates: each answered number is a committed one.
        db->Transact([&](Sql& sql) {
          sql.Exec("INSERT INTO rows (k, n, data) VALUES ($1, 0, $2)", {int64_t{w}, SqlText{row}});
        });
        while (!stop) {
          int64_t n = 0;
          db->Transact([&](Sql& sql) {
            n = sql.QueryInt("UPDATE rows SET n = n + 1, data = $2 WHERE k = $1 RETURNING n",
                             {int64_t{w}, SqlText{row}})
                    .value_or(-1);
          });
          answered[w] = n;
        }
      });
    for (int r = 0; r < 2; ++r)
      threads.emplace_back([&] {
        while (!stop) db->Read([](Sql& sql) { sql.Query("SELECT n, length(data) FROM rows", {}); });
      });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      std::error_code ec;
      const auto size = fs::file_size(wal, ec);
      if (!ec) largestLog = std::max<int64_t>(largestLog, static_cast<int64_t>(size));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop = true;
    for (std::thread& t : threads) t.join();
    for (int64_t n : answered) written += n * static_cast<int64_t>(row.size());
  }
  // Enough written that an unbounded log would have passed the limit many times over.
  EXPECT_GT(written, 20 * kBound);
  EXPECT_LT(largestLog, 6 * kBound) << "written: " << written;
  {
    std::unique_ptr<Database> db = OpenSqlite(path);
    db->Read([&](Sql& sql) {
      for (const SqlRow& r : sql.Query("SELECT k, n, length(data) FROM rows ORDER BY k", {})) {
        const int w = std::stoi(*r[0]);
        EXPECT_EQ(std::stoll(*r[1]), answered[w]) << "row " << w;
        EXPECT_EQ(std::stoll(*r[2]), static_cast<int64_t>(row.size()));
      }
    });
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& engine) { return engine.param; });

}  // namespace
}  // namespace server
