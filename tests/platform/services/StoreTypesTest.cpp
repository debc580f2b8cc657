// Values of the wrong type in the save store: what is read, what is kept aside, what is logged.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/KeyValueStore.h"
#include "tests/platform/services/TempDir.h"

namespace bl {
namespace {

using testing::TempDir;

// Each test works on one store backed by a real file. Tests write through the store or change the
// file with HandEdit, then check three things: the value returned, the log lines and the rows kept
// in quarantine.
class StoreTypes : public ::testing::Test {
 protected:
  StoreTypes() : store(KeyValueStore::Open(dir / "save.db")) {}

  // Changes the file behind the store's back, as a hand edit or a damaged write would.
  void HandEdit(const std::string& sql) {
    // Uses a second connection to the same file, so the edit skips the store's own type tagging:
    // the value column changes while the saved type stays as it was.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "save.db").c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // SQLite allocated the message, so SQLite must free it; on success it is null and this does
    // nothing.
    sqlite3_free(error);
    sqlite3_close(db);
  }

  // Declared before store, because the constructor opens a file inside it. Destruction runs in
  // reverse, so the store goes before its directory is removed.
  TempDir dir;
  KeyValueStore store;
};

TEST_F(StoreTypes, TextSpellingTheWantedTypeIsReadAsItAndSavedBackInThatType) {
  struct Case {
    std::string name;
    std::function<void()> write;
    // recover goes through the Recover functions, which may rewrite the key; plainRead goes
    // through the Get functions, which do not convert.
    std::function<std::string()> recover, plainRead;
    std::string expected, logged;
  };
  // Each fallback differs from the expected result, so a value that was not read cannot pass: -99
  // for ints, and for bools the opposite of the expected one. Bools print as 1 or 0. The text ' -3
  // ' shows that surrounding spaces are accepted.
  const Case cases[] = {
      {"string '500' read as int", [&] { store.SetString("k", "500"); },
       [&] { return std::to_string(store.RecoverInt("k").value_or(-99)); },
       [&] { return std::to_string(store.GetInt("k", -99)); }, "500", "the text '500', wanted an int"},
      {"int key damaged to text", [&] { store.SetInt("k", 1); HandEdit("UPDATE kv SET value = ' -3 ' WHERE key = 'k'"); },
       [&] { return std::to_string(store.RecoverInt("k").value_or(-99)); },
       [&] { return std::to_string(store.GetInt("k", -99)); }, "-3", "(saved as an int), wanted an int"},
      {"string 'true' read as bool", [&] { store.SetString("k", "true"); },
       [&] { return std::to_string(store.RecoverBool("k").value_or(false)); },
       [&] { return std::to_string(store.GetBool("k", false)); }, "1", "the text 'true', wanted a bool"},
      {"string '0' read as bool", [&] { store.SetBool("k", true); HandEdit("UPDATE kv SET value = '0' WHERE key = 'k'"); },
       [&] { return std::to_string(store.RecoverBool("k").value_or(true)); },
       [&] { return std::to_string(store.GetBool("k", true)); }, "0", "wanted a bool"},
      {"text under an int tag read as string", [&] { store.SetInt("k", 1); HandEdit("UPDATE kv SET value = '[1,2]' WHERE key = 'k'"); },
       [&] { return store.RecoverString("k").value_or("none"); }, [&] { return store.GetString("k", "none"); }, "[1,2]",
       "wanted a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.write();
    // Starts after the write, so only lines from the reads below are counted.
    LogCapture log;
    EXPECT_EQ(c.recover(), c.expected);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].message.find(c.logged), std::string::npos) << log.Lines()[0].message;
    // The plain getter returns its fallback on a type mismatch, so getting the value here proves
    // that the first recover rewrote the key with the wanted type.
    EXPECT_EQ(c.plainRead(), c.expected) << "saved back in the wanted type";
    EXPECT_EQ(c.recover(), c.expected);
    EXPECT_EQ(log.Lines().size(), 1u) << "repaired once, then read quietly";
    EXPECT_TRUE(store.Quarantined("k").empty()) << "nothing was lost, so nothing is kept aside";
    // All cases share the key k, so it is cleared before the next one.
    store.DeleteKey("k");
  }
}

TEST_F(StoreTypes, AnythingElseIsMovedAsideAndThenReadsAsMissing) {
  struct Case {
    std::string name;
    std::function<void()> write;
    std::function<bool()> recoverGivesNothing;
    // value is the text form kept in quarantine, and heldAs is part of the description used in
    // both the log line and the kept row.
    std::string value, heldAs;
  };
  auto noInt = [&] { return !store.RecoverInt("k").has_value(); };
  // The text must be a whole number and fit: 12abc, 1e3 and 99999999999 all fail for an int.
  // Stored numbers are range-checked too: 1099511627776 fits SQLite's 64-bit integer but not an
  // int, whose top is 2147483647. Typed values are not converted, so a bool true does not become
  // 1. Binary data is kept as hex, x'00ff' as 00ff.
  const Case cases[] = {
      {"junk text for an int", [&] { store.SetString("k", "lots"); }, noInt, "lots", "the text 'lots'"},
      {"a number with junk after it", [&] { store.SetString("k", "12abc"); }, noInt, "12abc", "the text '12abc'"},
      {"an int too large for an int", [&] { store.SetString("k", "99999999999"); }, noInt, "99999999999", "the text"},
      {"an exponent", [&] { store.SetString("k", "1e3"); }, noInt, "1e3", "the text '1e3'"},
      {"a float for an int", [&] { store.SetFloat("k", 2.5f); }, noInt, "2.5", "the float 2.5"},
      {"a bool for an int", [&] { store.SetBool("k", true); }, noInt, "1", "the bool true"},
      {"a stored int past int's range",
       [&] { store.SetInt("k", 1); HandEdit("UPDATE kv SET value = 1099511627776 WHERE key = 'k'"); }, noInt,
       "1099511627776", "the number 1099511627776, outside an int's range"},
      {"binary data", [&] { store.SetInt("k", 1); HandEdit("UPDATE kv SET value = x'00ff' WHERE key = 'k'"); }, noInt,
       "00ff", "2 bytes of binary data (saved as an int)"},
      {"'yes' for a bool", [&] { store.SetString("k", "yes"); }, [&] { return !store.RecoverBool("k").has_value(); },
       "yes", "the text 'yes'"},
      {"an int for a string", [&] { store.SetInt("k", 5); }, [&] { return !store.RecoverString("k").has_value(); }, "5",
       "the int 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.write();
    LogCapture log;
    EXPECT_TRUE(c.recoverGivesNothing());
    EXPECT_FALSE(store.HasKey("k")) << "the key now reads as missing, so its default applies";
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string line = log.Lines()[0].message;
    EXPECT_NE(line.find("\"k\" holds " + c.heldAs), std::string::npos) << line;
    EXPECT_NE(line.find(store.QuarantineLocation()), std::string::npos) << line;
    // The log names a place that includes the database path, so a reader of the line can find the
    // kept value.
    EXPECT_NE(store.QuarantineLocation().find((dir / "save.db").string()), std::string::npos);

    const std::vector<KeyValueStore::QuarantinedValue> kept = store.Quarantined("k");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].value, c.value);
    EXPECT_NE(kept[0].heldAs.find(c.heldAs), std::string::npos) << kept[0].heldAs;
    EXPECT_NE(kept[0].reason.find("wanted"), std::string::npos) << kept[0].reason;
    EXPECT_EQ(kept[0].time.size(), 20u) << kept[0].time;

    // The key is gone after the first recover, so this one returns nothing and must not log or
    // quarantine again.
    EXPECT_TRUE(c.recoverGivesNothing());
    EXPECT_EQ(log.Lines().size(), 1u) << "a missing key is quiet";
    // Deleting the key would not be enough here: the kept rows are also looked up by k, and the
    // next case expects exactly one.
    HandEdit("DELETE FROM kv_quarantine");
  }
}

TEST_F(StoreTypes, PlainGettersSayTruthfullyWhatTheKeyHolds) {
  store.SetInt("coins", 1);
  // The saved type still says int while the value is now text, so neither GetInt nor GetString
  // accepts it and both return their fallbacks.
  HandEdit("UPDATE kv SET value = '500' WHERE key = 'coins'");
  LogCapture log;
  EXPECT_EQ(store.GetInt("coins", -1), -1) << "plain getters never guess";
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].message.find("holds the text '500' (saved as an int), read as an int"), std::string::npos)
      << log.Lines()[0].message;
  EXPECT_EQ(store.GetString("coins", "x"), "x");
  // Unlike the Recover functions, which would have turned '500' into an int and saved it.
  EXPECT_TRUE(store.HasKey("coins")) << "plain reads never write";
  EXPECT_TRUE(store.Quarantined("coins").empty());
}

TEST_F(StoreTypes, QuarantineKeepsEveryValueAcrossRunsAndIsOneStep) {
  store.SetString("coins", "lots");
  EXPECT_TRUE(store.Quarantine("coins", "first"));
  // The same key again: a second quarantine adds a row and does not replace the first.
  store.SetString("coins", "more");
  EXPECT_TRUE(store.Quarantine("coins", "second"));
  LogCapture log;
  EXPECT_FALSE(store.Quarantine("coins", "nothing there")) << "a missing key has nothing to keep";
  EXPECT_EQ(log.Count("missing", LogLevel::Warning), 1);

  // Reopening proves the rows come from the file and not from memory. They come back in the order
  // they were set aside.
  store = KeyValueStore::Open(dir / "save.db");
  const std::vector<KeyValueStore::QuarantinedValue> kept = store.Quarantined("coins");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].value, "lots");
  EXPECT_EQ(kept[0].reason, "first");
  EXPECT_EQ(kept[1].value, "more");
  EXPECT_TRUE(store.Quarantined("other").empty());

  // A move that cannot be written leaves the value where it was.
  store.SetString("coins", "keep me");
  // The trigger makes each insert into the quarantine table fail, as a full disk might. It stays
  // in the database, so this part comes last in the test.
  HandEdit("CREATE TRIGGER refuse BEFORE INSERT ON kv_quarantine BEGIN SELECT RAISE(ABORT, 'full'); END");
  LogCapture failing;
  // The caller still gets no int, but the key must not be deleted when its copy could not be
  // written; otherwise the value would be lost.
  EXPECT_FALSE(store.RecoverInt("coins").has_value());
  EXPECT_EQ(store.GetString("coins"), "keep me");
  EXPECT_EQ(failing.Count("could not be moved aside", LogLevel::Warning), 1);
}

// Without a file there is no path to report, so the location says in-memory, and the kept rows can
// be read from the same store.
TEST(StoreTypesInMemory, QuarantineWorksWithoutAFile) {
  KeyValueStore store = KeyValueStore::InMemory();
  store.SetString("k", "junk");
  LogCapture log;
  EXPECT_FALSE(store.RecoverInt("k").has_value());
  EXPECT_EQ(store.Quarantined("k").size(), 1u);
  EXPECT_NE(store.QuarantineLocation().find("in-memory"), std::string::npos);
}

}  // namespace
}  // namespace bl
