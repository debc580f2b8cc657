#include "platform/services/KeyValueStore.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "tests/platform/services/TempDir.h"

namespace bl {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The same behaviour is expected of a file store and an in-memory one.
class KeyValueStoreTypes : public ::testing::TestWithParam<bool> {
 protected:
  // A true parameter selects the file store and false the one in memory.
  KeyValueStore MakeStore() { return GetParam() ? KeyValueStore::Open(dir_ / "save.db") : KeyValueStore::InMemory(); }
  TempDir dir_;
};

TEST_P(KeyValueStoreTypes, EachTypeRoundTrips) {
  KeyValueStore store = MakeStore();
  EXPECT_EQ(store.IsPersistent(), GetParam());
  // The explicit length keeps the zero byte and the b after it; without it the string would end at
  // "a".
  const std::string withNul("a\0b", 3);

  EXPECT_TRUE(store.SetInt("int", -42));
  EXPECT_TRUE(store.SetInt("max", std::numeric_limits<int>::max()));
  EXPECT_TRUE(store.SetInt("min", std::numeric_limits<int>::min()));
  EXPECT_TRUE(store.SetBool("yes", true));
  EXPECT_TRUE(store.SetBool("no", false));
  // 3.25 is exact in binary, so the value read back can be compared with plain equality.
  EXPECT_TRUE(store.SetFloat("float", 3.25f));
  EXPECT_TRUE(store.SetString("text", "Gunner \xE2\x98\x85 skin"));
  EXPECT_TRUE(store.SetString("empty", ""));
  EXPECT_TRUE(store.SetString("nul", withNul));

  EXPECT_EQ(store.GetInt("int", 0), -42);
  EXPECT_EQ(store.GetInt("max", 0), std::numeric_limits<int>::max());
  EXPECT_EQ(store.GetInt("min", 0), std::numeric_limits<int>::min());
  EXPECT_TRUE(store.GetBool("yes", false));
  EXPECT_FALSE(store.GetBool("no", true));
  EXPECT_EQ(store.GetFloat("float", 0), 3.25f);
  EXPECT_EQ(store.GetString("text"), "Gunner \xE2\x98\x85 skin");
  EXPECT_TRUE(store.HasKey("empty"));
  // An empty string is a stored value, so the caller's default must not replace it.
  EXPECT_EQ(store.GetString("empty", "default"), "");
  EXPECT_EQ(store.GetString("nul"), withNul);
}

TEST_P(KeyValueStoreTypes, MissingKeysGiveTheDefaultQuietly) {
  KeyValueStore store = MakeStore();
  LogCapture log;
  EXPECT_FALSE(store.HasKey("nothing"));
  EXPECT_EQ(store.GetInt("nothing", 7), 7);
  EXPECT_TRUE(store.GetBool("nothing", true));
  EXPECT_EQ(store.GetFloat("nothing", 1.5f), 1.5f);
  EXPECT_EQ(store.GetString("nothing", "dflt"), "dflt");
  EXPECT_FALSE(store.HasKey("nothing")) << "a read must not create the key";
  EXPECT_TRUE(log.Lines().empty());
}

TEST_P(KeyValueStoreTypes, SettingAKeyReplacesValueAndType) {
  KeyValueStore store = MakeStore();
  store.SetInt("k", 1);
  store.SetInt("k", 2);
  EXPECT_EQ(store.GetInt("k", 0), 2);
  store.SetString("k", "now text");
  EXPECT_EQ(store.GetString("k"), "now text");
  // The key now holds text only. The earlier integer is gone, and reading it as an int gives the
  // default.
  EXPECT_EQ(store.GetInt("k", -1), -1);
}

TEST_P(KeyValueStoreTypes, DeleteKeyRemovesOnlyThatKey) {
  KeyValueStore store = MakeStore();
  store.SetInt("a", 1);
  store.SetInt("b", 2);
  EXPECT_TRUE(store.DeleteKey("a"));
  // The result tells whether a key was removed, so a second delete returns false.
  EXPECT_FALSE(store.DeleteKey("a"));
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.GetInt("b", 0), 2);
}

// Keys are data: quotes, semicolons, SQL fragments and LIKE wildcards are stored literally and
// match only themselves.
TEST_P(KeyValueStoreTypes, KeysAreStoredLiterally) {
  KeyValueStore store = MakeStore();
  // The two keys starting with "nul" differ only after a zero byte, so a store that cuts keys
  // there would mix them up. The explicit length of 10 counts that byte. The empty string is a
  // valid key too.
  const std::vector<std::string> keys = {
      "Data.txt?tag=COIN", "it's", "say \"hi\"", "a;b", "x'); DROP TABLE kv; --", "' OR 1=1 --",
      "\" OR \"\"=\"", "%", "_", "*", "", std::string("nul\0inside", 10), "nul",
  };
  store.SetInt("unrelated", -1);
  // Only "unrelated" exists at this point, so a key acting as a wildcard or as SQL would wrongly
  // find it.
  for (const std::string& key : keys) EXPECT_FALSE(store.HasKey(key)) << key;
  // Each key stores its own index, so a write that lands on another key shows up as a wrong number
  // below.
  for (size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(store.SetInt(keys[i], static_cast<int>(i))) << keys[i];
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store.GetInt(keys[i], -100), static_cast<int>(i)) << keys[i];

  EXPECT_TRUE(store.DeleteKey("' OR 1=1 --"));
  EXPECT_FALSE(store.HasKey("' OR 1=1 --"));
  EXPECT_TRUE(store.DeleteKey("%"));
  // Deleting "%" must remove that one key. Treated as a pattern it would empty the table.
  for (const std::string& key : keys) {
    bool deleted = key == "' OR 1=1 --" || key == "%";
    EXPECT_EQ(store.HasKey(key), !deleted) << key;
  }
  EXPECT_EQ(store.GetInt("unrelated", 0), -1);
}

TEST_P(KeyValueStoreTypes, WrongTypeReadGivesTheDefaultAndLogsOnce) {
  KeyValueStore store = MakeStore();
  store.SetString("str", "12");  // SQLite alone would convert this to 12
  store.SetInt("int", 1);
  store.SetBool("bool", true);
  store.SetFloat("float", 2.0f);

  LogCapture log;
  EXPECT_EQ(store.GetInt("str", 7), 7);
  EXPECT_EQ(store.GetInt("str", 7), 7);
  EXPECT_EQ(log.Count("\"str\"", LogLevel::Warning), 1) << "one line per key, not per read";
  EXPECT_EQ(store.GetInt("bool", 7), 7);
  EXPECT_EQ(store.GetInt("float", 7), 7);
  EXPECT_FALSE(store.GetBool("int", false));
  EXPECT_EQ(store.GetFloat("int", 0.5f), 0.5f);
  EXPECT_EQ(store.GetString("int", "d"), "d");
  // The "int" key is misread three times, as bool, float and string, but adds only one line: the
  // limit is per key, whatever type was asked for.
  EXPECT_EQ(log.Count("read as", LogLevel::Warning), 4) << "str, bool, float and int: once each";
  EXPECT_EQ(store.GetString("str"), "12") << "the stored value is untouched";
}

TEST_P(KeyValueStoreTypes, NonFiniteFloatsAreRefused) {
  KeyValueStore store = MakeStore();
  store.SetFloat("f", 1.0f);
  LogCapture log;
  // A refused write returns false and keeps the earlier value, so 1.0 is still there at the end.
  // Unlike wrong-type reads, both refusals on the same key are logged.
  EXPECT_FALSE(store.SetFloat("f", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(store.SetFloat("f", std::numeric_limits<float>::infinity()));
  EXPECT_EQ(log.Count("\"f\"", LogLevel::Warning), 2);
  EXPECT_EQ(store.GetFloat("f", 0), 1.0f);
}

// Bool() supplies false and true, so each shared test runs once per store kind, with the kind as a
// suffix in its name.
INSTANTIATE_TEST_SUITE_P(FileAndMemory, KeyValueStoreTypes, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(KeyValueStore, MovedFromStoreAnswersWithDefaults) {
  KeyValueStore a = KeyValueStore::InMemory();
  a.SetInt("k", 5);
  KeyValueStore b = std::move(a);
  EXPECT_EQ(b.GetInt("k", 0), 5);
  // The moved-from store holds no database any more: reads give the default and writes report
  // failure.
  EXPECT_EQ(a.GetInt("k", 9), 9);  // NOLINT(bugprone-use-after-move): defined to be safe
  EXPECT_FALSE(a.SetInt("k", 1));
}

TEST(KeyValueStore, MemoryPathOpensInMemory) {
  // SQLite's special name for a memory database is honoured, so no file is implied and the store
  // reports itself as not persistent.
  KeyValueStore store = KeyValueStore::Open(":memory:");
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_TRUE(store.SetInt("k", 1));
  EXPECT_EQ(store.GetInt("k", 0), 1);
}

class KeyValueStoreFile : public ::testing::Test {
 protected:
  fs::path SavePath() const { return dir_ / "save.db"; }
  TempDir dir_;
};

TEST_F(KeyValueStoreFile, ValuesSurviveClosingAndReopening) {
  {
    // The inner scope closes this store, so the values below must come from the file and not from
    // a live connection.
    KeyValueStore store = KeyValueStore::Open(SavePath());
    ASSERT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.Path(), SavePath());
    store.SetInt("Data.txt?tag=COIN", 1250);
    store.SetBool("Data.txt?tag=SOUND", false);
    store.SetFloat("volume", 0.75f);
    store.SetString("skin", "desert");
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
  }
  KeyValueStore store = KeyValueStore::Open(SavePath());
  EXPECT_EQ(store.GetInt("Data.txt?tag=COIN", 0), 1250);
  EXPECT_FALSE(store.GetBool("Data.txt?tag=SOUND", true));
  EXPECT_EQ(store.GetFloat("volume", 0), 0.75f);
  EXPECT_EQ(store.GetString("skin"), "desert");
  EXPECT_FALSE(store.HasKey("gone"));
}

TEST_F(KeyValueStoreFile, CreatesMissingDirectoriesAndUsesWal) {
  // Neither a nor b exists yet, so Open has to create both levels.
  fs::path path = dir_ / "a" / "b" / "save.db";
  {
    KeyValueStore store = KeyValueStore::Open(path);
    ASSERT_TRUE(store.IsPersistent());
    store.SetInt("k", 1);
    // This is checked while the store is open, because SQLite normally deletes the WAL file when
    // the last connection closes.
    EXPECT_TRUE(fs::exists(path.string() + "-wal")) << "committed through the WAL";
  }
  std::string bytes = ReadFile(path);
  // The SQLite header is 100 bytes long; the check also keeps the indexing below in range.
  ASSERT_GE(bytes.size(), 100u);
  // Header bytes 18 and 19 are the write and read format versions: 2 means WAL.
  EXPECT_EQ(bytes[18], 2);
  EXPECT_EQ(bytes[19], 2);
}

TEST_F(KeyValueStoreFile, CommittedValuesAreOnDiskBeforeClose) {
  KeyValueStore writer = KeyValueStore::Open(SavePath());
  writer.SetInt("coins", 10);
  // A second connection sees only what was committed, as a restarted game would.
  KeyValueStore reader = KeyValueStore::Open(SavePath());
  // The writer is still open here, so the value cannot depend on work done at close.
  EXPECT_EQ(reader.GetInt("coins", 0), 10);
}

TEST_F(KeyValueStoreFile, ReadsLeaveTheFileUnchanged) {
  {
    KeyValueStore store = KeyValueStore::Open(SavePath());
    store.SetInt("coins", 10);
  }
  // The bytes are taken after the first store has closed, so nothing is left waiting in the WAL
  // and the later comparison is of complete files.
  const std::string before = ReadFile(SavePath());
  {
    KeyValueStore store = KeyValueStore::Open(SavePath());
    EXPECT_EQ(store.GetInt("coins", 0), 10);
    EXPECT_EQ(store.GetInt("missing", 3), 3);
    EXPECT_FALSE(store.HasKey("missing"));
  }
  EXPECT_EQ(ReadFile(SavePath()), before);
}

// One way for a save file to be broken. When validHeader is true, bytes is not used and the test
// damages a real database instead.
struct CorruptCase {
  const char* name;
  bool validHeader;  // else: the bytes below are the whole file
  std::string bytes;
};

class KeyValueStoreCorrupt : public KeyValueStoreFile, public ::testing::WithParamInterface<CorruptCase> {
 protected:
  // Writes a real store, then overwrites its second page (the table's root) with garbage.
  void WriteDamagedDatabase() {
    {
      KeyValueStore store = KeyValueStore::Open(SavePath());
      // 500 values of 40 bytes make at least 20000 bytes, enough to fill the page damaged below
      // and go past it.
      for (int i = 0; i < 500; ++i) store.SetString("key" + std::to_string(i), std::string(40, 'v'));
    }
    std::string bytes = ReadFile(SavePath());
    ASSERT_GT(bytes.size(), 8192u);
    // With 4096-byte pages the second page covers offsets 4096 to 8191. The first page and its
    // header stay intact, so the file still looks like a database until its table is read.
    for (size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 7));
    WriteFile(SavePath(), bytes);
  }
};

TEST_P(KeyValueStoreCorrupt, IsMovedAsideAndAFreshStoreStarts) {
  const CorruptCase& c = GetParam();
  if (c.validHeader) WriteDamagedDatabase();
  else WriteFile(SavePath(), c.bytes);
  // Read back from disk, so the comparison works for both the damaged and the literal cases.
  const std::string original = ReadFile(SavePath());

  LogCapture log;
  KeyValueStore store = KeyValueStore::Open(SavePath());
  fs::path aside = store.MovedAsidePath();
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(aside.parent_path(), SavePath().parent_path());
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(aside.filename().string().rfind("save.db.corrupt-", 0), 0u) << aside;
  EXPECT_EQ(ReadFile(aside), original) << "the old bytes are kept as they were";

  // One line names both files.
  int naming = 0;
  // The space after the save path matters: the moved file's name begins with the same path, so
  // without it a line naming only the moved file would count.
  for (const LogLine& line : log.Lines())
    if (line.message.find(SavePath().string() + " ") != std::string::npos &&
        line.message.find(aside.string()) != std::string::npos)
      ++naming;
  EXPECT_EQ(naming, 1);

  EXPECT_TRUE(store.IsPersistent());
  // key1 was in the damaged database, so its absence shows that the new store starts empty.
  EXPECT_FALSE(store.HasKey("key1"));
  EXPECT_TRUE(store.SetInt("coins", 5));
  EXPECT_TRUE(fs::exists(SavePath()));
  EXPECT_TRUE(fs::exists(aside));
}

// The cases fail at different depths: no SQLite signature, a signature with nothing behind it, and
// an intact first page with a ruined table.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyValueStoreCorrupt,
    ::testing::Values(CorruptCase{"Garbage", false, std::string(4096, 'x') + "not a database"},
                      CorruptCase{"ShortGarbage", false, "hello"},
                      CorruptCase{"HeaderOnly", false, std::string("SQLite format 3\0", 16)},
                      CorruptCase{"DamagedPages", true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyValueStoreFile, CorruptFileIsMovedWithItsWal) {
  WriteFile(SavePath(), std::string(8192, '\x7f'));
  // A WAL left under the old name could be taken for part of the fresh database, so it must move
  // along with its file and keep a matching name.
  WriteFile(SavePath().string() + "-wal", "stale wal bytes");
  KeyValueStore store = KeyValueStore::Open(SavePath());
  fs::path aside = store.MovedAsidePath();
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(ReadFile(aside.string() + "-wal"), "stale wal bytes");
  EXPECT_TRUE(store.SetInt("k", 1));
  // Assigning another store releases the file, so the next Open reads what was really saved.
  store = KeyValueStore::InMemory();  // close it
  KeyValueStore reopened = KeyValueStore::Open(SavePath());
  EXPECT_EQ(reopened.GetInt("k", 0), 1);
  // An empty path means nothing was moved, so the replacement file is itself a valid database.
  EXPECT_TRUE(reopened.MovedAsidePath().empty());
}

TEST_F(KeyValueStoreFile, SecondCorruptionInTheSameSecondGetsItsOwnName) {
  WriteFile(SavePath(), "first garbage");
  // The temporary store closes at the end of this statement, before the file is overwritten again.
  // Both moves may fall within one second, so a name built from the time alone could repeat and
  // overwrite the first copy.
  fs::path first = KeyValueStore::Open(SavePath()).MovedAsidePath();
  WriteFile(SavePath(), "second garbage");
  fs::path second = KeyValueStore::Open(SavePath()).MovedAsidePath();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(ReadFile(first), "first garbage");
  EXPECT_EQ(ReadFile(second), "second garbage");
}

// SQLite reads these headers and refuses the file as "unsupported file format", not as corrupt;
// still the bytes are at fault, so the file is moved aside and the game saves again, instead of
// running in memory on every start until someone mends the file by hand.
TEST_F(KeyValueStoreFile, AFileWithAnUnsupportedFormatIsMovedAsideLikeACorruptOne) {
  {
    KeyValueStore store = KeyValueStore::Open(SavePath());
    store.SetInt("coins", 10);
  }
  std::string bytes = ReadFile(SavePath());
  ASSERT_GE(bytes.size(), 100u);
  bytes[44] = bytes[45] = bytes[46] = 0;  // the schema format number, 1 to 4 in a real file
  bytes[47] = 9;
  WriteFile(SavePath(), bytes);
  LogCapture log;
  KeyValueStore store = KeyValueStore::Open(SavePath());
  ASSERT_FALSE(store.MovedAsidePath().empty()) << (log.Lines().empty() ? "" : log.Lines().back().message);
  EXPECT_EQ(ReadFile(store.MovedAsidePath()), bytes);
  EXPECT_EQ(log.Count("unsupported file format", LogLevel::Error), 1);
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_TRUE(store.SetInt("coins", 3));
}

// Sound-looking files SQLite still cannot use as they are: a header that makes it read-only (the
// file itself is writable), and a table whose keys are out of order (found by fuzzing: the quick
// check passed it, a write landed beside the old value and the old one was read back).
TEST_F(KeyValueStoreFile, FilesSQLiteCannotUseAsTheyAreAreMovedAside) {
  {
    KeyValueStore store = KeyValueStore::Open(SavePath());
    store.SetInt("coins", 10);
  }
  std::string readOnly = ReadFile(SavePath());
  ASSERT_GE(readOnly.size(), 100u);
  readOnly[18] = 3;  // the write version: past what SQLite writes, so it only reads
  readOnly[19] = 1;
  struct Case {
    const char* name;
    std::string bytes, logged;
  };
  const Case cases[] = {
      {"read-only header", readOnly, "attempt to write a readonly database"},
      {"keys out of order", ReadFile(fs::path(BL_SERVICES_FIXTURES) / "keys-out-of-order.db"), "integrity check"},
      // Its check runs SQLite out of memory: a header that claims a huge record (also fuzzing).
      {"out of memory over a small file", ReadFile(fs::path(BL_SERVICES_FIXTURES) / "out-of-memory.db"), "out of memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    fs::remove(SavePath().string() + "-wal");
    fs::remove(SavePath().string() + "-shm");
    WriteFile(SavePath(), c.bytes);
    LogCapture log;
    KeyValueStore store = KeyValueStore::Open(SavePath());
    ASSERT_FALSE(store.MovedAsidePath().empty()) << (log.Lines().empty() ? "" : log.Lines().back().message);
    EXPECT_EQ(ReadFile(store.MovedAsidePath()), c.bytes) << "kept as it was";
    EXPECT_EQ(log.Count(c.logged, LogLevel::Error), 1) << (log.Lines().empty() ? "" : log.Lines().back().message);
    ASSERT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.SetInt("Data.txt?tag=COIN", 77));
    EXPECT_EQ(store.GetInt("Data.txt?tag=COIN", 0), 77);
  }
}

TEST_F(KeyValueStoreFile, UnusablePathsFallBackToMemory) {
  WriteFile(dir_ / "plain-file", "x");
  fs::create_directories(dir_ / "save.db");  // a directory where the file should be
  // The first path runs through a regular file, so its directories cannot be created; the second
  // is itself a directory.
  const fs::path paths[] = {dir_ / "plain-file" / "sub" / "save.db", dir_ / "save.db"};
  for (const fs::path& path : paths) {
    LogCapture log;
    KeyValueStore store = KeyValueStore::Open(path);
    EXPECT_FALSE(store.IsPersistent()) << path;
    EXPECT_EQ(log.Count("in-memory", LogLevel::Warning), 1) << path;
    EXPECT_TRUE(store.MovedAsidePath().empty()) << "an unusable path is not a corrupt file";
    EXPECT_TRUE(store.SetInt("coins", 3));
    EXPECT_EQ(store.GetInt("coins", 0), 3);
  }
  // Falling back must not remove or replace whatever blocked the path.
  EXPECT_EQ(ReadFile(dir_ / "plain-file"), "x");
  EXPECT_TRUE(fs::is_directory(dir_ / "save.db"));
}

// Places no one may write, root included: the save directory is a regular file, or a directory
// of the kernel's that takes no files.
TEST_F(KeyValueStoreFile, UnwritableSaveDirectoryFallsBackToMemory) {
  WriteFile(dir_ / "saves", "keep me");
  const fs::path paths[] = {dir_ / "saves" / "save.db", "/proc/self/save.db"};
  for (const fs::path& path : paths) {
    LogCapture log;
    KeyValueStore store = KeyValueStore::Open(path);
    EXPECT_FALSE(store.IsPersistent()) << path;
    EXPECT_EQ(log.Count("in-memory", LogLevel::Warning), 1) << path;
    // Searching for the parent directory checks that the single warning tells the reader which
    // location failed.
    EXPECT_EQ(log.Count(path.parent_path().string(), LogLevel::Warning), 1) << "the message names the place";
    EXPECT_TRUE(store.SetInt("coins", 3));
    EXPECT_EQ(store.GetInt("coins", 0), 3);
  }
  EXPECT_EQ(ReadFile(dir_ / "saves"), "keep me");
}

}  // namespace
}  // namespace bl
