// Databases that are sound but not a save of ours: kept aside exactly as found, never adopted.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/services/KeyValueStore.h"
#include "tests/platform/services/TempDir.h"

namespace bl {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;

// Builds a database with `sql`, in rollback-journal mode as another program would leave it.
void MakeDatabase(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

struct ForeignCase {
  const char* name;
  std::string sql;
  std::string logged;  // part of the reason the log line gives
};

class ForeignSave : public ::testing::TestWithParam<ForeignCase> {
 protected:
  fs::path SavePath() const { return dir_ / "save.db"; }
  TempDir dir_;
};

TEST_P(ForeignSave, IsMovedAsideByteForByteAndAFreshSaveStarts) {
  MakeDatabase(SavePath(), GetParam().sql);
  const std::string original = ReadFile(SavePath());
  ASSERT_FALSE(original.empty());

  LogCapture log;
  KeyValueStore store = KeyValueStore::Open(SavePath());
  const fs::path aside = store.MovedAsidePath();
  ASSERT_FALSE(aside.empty()) << "a database that is not ours is never adopted";
  EXPECT_EQ(ReadFile(aside), original) << "the kept copy is the file as it was: journal mode and tables untouched";
  EXPECT_FALSE(fs::exists(aside.string() + "-wal"));
  EXPECT_EQ(log.Count("not a save of this game", LogLevel::Error), 1);
  EXPECT_EQ(log.Count(GetParam().logged, LogLevel::Error), 1);
  EXPECT_EQ(log.Count(aside.string(), LogLevel::Error), 1);

  ASSERT_TRUE(store.IsPersistent());
  EXPECT_TRUE(store.SetInt("coins", 5));
  EXPECT_EQ(store.GetInt("coins", 0), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignSave,
    ::testing::Values(
        ForeignCase{"KvOfOtherColumns", "CREATE TABLE kv (k TEXT, v TEXT); INSERT INTO kv VALUES ('COIN', '900');",
                    "its table kv has the columns (k, v), not (key, type, value)"},
        ForeignCase{"KvMissingItsTypeColumn", "CREATE TABLE kv (key TEXT PRIMARY KEY, value); INSERT INTO kv VALUES ('a', 1);",
                    "columns (key, value)"},
        ForeignCase{"QuarantineOfOtherColumns",
                    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                    "CREATE TABLE kv_quarantine (id INTEGER PRIMARY KEY, note TEXT);",
                    "its table kv_quarantine has the columns (id, note)"},
        ForeignCase{"OnlyForeignTables",
                    "CREATE TABLE photos (id INTEGER PRIMARY KEY, name TEXT); CREATE TABLE albums (id INTEGER);"
                    "INSERT INTO photos VALUES (1, 'beach');",
                    "it holds only other tables (albums, photos)"},
        // Names in SQLite ignore case: this is the quarantine table our statements would use.
        ForeignCase{"UpperCaseQuarantineOfOtherColumns",
                    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                    "CREATE TABLE KV_QUARANTINE (id INTEGER PRIMARY KEY, note TEXT);",
                    "its table kv_quarantine has the columns (id, note)"},
        ForeignCase{"OursWithATrigger",
                    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                    "CREATE TRIGGER no_writes BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'no'); END;",
                    "it holds views or triggers (trigger no_writes)"},
        ForeignCase{"AViewNamedKv", "CREATE VIEW kv AS SELECT 1 AS key, 2 AS type, 3 AS value;",
                    "it holds views or triggers (view kv)"},
        ForeignCase{"QuarantineWithoutKv", "CREATE TABLE kv_quarantine (id INTEGER PRIMARY KEY, key TEXT NOT NULL,"
                                           " type INTEGER NOT NULL, value, reason TEXT NOT NULL, time TEXT NOT NULL);",
                    "no table kv"}),
    [](const auto& info) { return std::string(info.param.name); });

// The other side: our own save, or an empty file, is adopted and keeps its values.
TEST(ForeignSaveNot, OurOwnSaveAndAnEmptyFileAreAdopted) {
  TempDir dir;
  {
    KeyValueStore store = KeyValueStore::Open(dir / "save.db");
    store.SetInt("coins", 7);
    store.SetString("note", "x");
    ASSERT_TRUE(store.Quarantine("note", "test"));
  }
  testing::WriteFile(dir / "empty.db", "");
  LogCapture log;
  KeyValueStore ours = KeyValueStore::Open(dir / "save.db");
  KeyValueStore empty = KeyValueStore::Open(dir / "empty.db");
  EXPECT_TRUE(ours.MovedAsidePath().empty());
  EXPECT_TRUE(empty.MovedAsidePath().empty());
  EXPECT_EQ(ours.GetInt("coins", 0), 7);
  EXPECT_EQ(ours.Quarantined("note").size(), 1u);
  EXPECT_TRUE(empty.SetInt("coins", 1));
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().message;
}

}  // namespace
}  // namespace bl
