#include "platform/services/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <mutex>
#include <system_error>
#include <unordered_set>

#include <fcntl.h>
#include <unistd.h>

#include "platform/core/Log.h"

namespace bl {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "SAVE";

// The `type` column: what the game wrote, so a read with the wrong getter is caught even where
// SQLite would happily convert (it reads "12abc" as 12).
enum ValueType : int { kInt = 0, kBool = 1, kFloat = 2, kString = 3 };

// These numbers are stored in save files, so renumbering the enum would relabel the rows already
// written. The fallback serves rows whose type matches none of them.
const char* TypeName(int type) {
  switch (type) {
    case kInt: return "an int";
    case kBool: return "a bool";
    case kFloat: return "a float";
    case kString: return "a string";
  }
  return "an unknown type";
}

std::string Describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (code " + std::to_string(rc) + ")";
}

bool IsCorruption(int rc) {
  // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xff is 11, SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Failures of the place rather than of the bytes: the file may be fine, so it must stay where it
// is (another copy of the game holding the lock, a read-only disk, no memory). Any other failure
// to read a file (say "unsupported file format" from a damaged header) is one of its contents.
bool IsEnvironmentFailure(int rc) {
  switch (rc & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT: return true;
  }
  return false;
}

// sqlite3_bind_text binds NULL for a null pointer, which an empty string_view may carry.
const char* TextPointer(std::string_view s) { return s.data() ? s.data() : ""; }

// One row as read, copied out so the statement can be reset before anything is written.
struct Row {
  int type = kInt;            // what the game saved
  int storage = SQLITE_NULL;  // how SQLite holds it; differs from `type` only after damage or a hand edit
  sqlite3_int64 integer = 0;
  double real = 0;
  std::string bytes;  // text or binary data
};

Row ReadRow(sqlite3_stmt* s, int typeColumn, int valueColumn) {
  Row row;
  row.type = sqlite3_column_int(s, typeColumn);
  // The storage class is asked before the value is fetched, because SQLite's column getters may
  // convert the value and leave the class undefined.
  row.storage = sqlite3_column_type(s, valueColumn);
  if (row.storage == SQLITE_INTEGER) row.integer = sqlite3_column_int64(s, valueColumn);
  if (row.storage == SQLITE_FLOAT) row.real = sqlite3_column_double(s, valueColumn);
  if (row.storage == SQLITE_TEXT || row.storage == SQLITE_BLOB) {
    const void* data = row.storage == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(s, valueColumn))
                                                  : sqlite3_column_blob(s, valueColumn);
    // Asked after the text or blob call, so that the count matches the pointer just fetched.
    // Copying by count keeps zero bytes inside the value.
    const int size = sqlite3_column_bytes(s, valueColumn);
    if (data) row.bytes.assign(static_cast<const char*>(data), static_cast<size_t>(size));
  }
  return row;
}

bool FitsInt(sqlite3_int64 v) { return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max(); }

std::string PrintReal(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// What a row holds, in words, for log lines: true to both what was saved and how it is stored.
std::string Holding(const Row& r) {
  constexpr size_t kShown = 40;
  const std::string savedAs = std::string(" (saved as ") + TypeName(r.type) + ")";
  switch (r.storage) {
    case SQLITE_INTEGER: {
      const std::string n = std::to_string(r.integer);
      if (r.type == kInt) return FitsInt(r.integer) ? "the int " + n : "the number " + n + ", outside an int's range";
      // Other integers under the bool type are shown as numbers: 5 gives "the number 5 (saved as a
      // bool)".
      if (r.type == kBool && (r.integer == 0 || r.integer == 1)) return r.integer ? "the bool true" : "the bool false";
      return "the number " + n + savedAs;
    }
    case SQLITE_FLOAT: return r.type == kFloat ? "the float " + PrintReal(r.real) : "the number " + PrintReal(r.real) + savedAs;
    case SQLITE_TEXT: {
      std::string text = "the text '" + r.bytes.substr(0, kShown) + (r.bytes.size() > kShown ? "...'" : "'");
      return r.type == kString ? text : text + savedAs;
    }
    case SQLITE_BLOB: return std::to_string(r.bytes.size()) + " bytes of binary data" + savedAs;
  }
  return "no value (NULL)" + savedAs;
}

// The whole value as text, for a person reading the quarantine.
std::string ValueText(const Row& r) {
  switch (r.storage) {
    case SQLITE_INTEGER: return std::to_string(r.integer);
    case SQLITE_FLOAT: return PrintReal(r.real);
    case SQLITE_TEXT: return r.bytes;
    case SQLITE_BLOB: {
      static constexpr char kHex[] = "0123456789abcdef";
      std::string hex;
      for (unsigned char c : r.bytes) hex += {kHex[c >> 4], kHex[c & 15]};
      return hex;
    }
  }
  return {};
}

// Exactly a number (blanks around it allowed): "500" and " -3 ", not "12abc", "1e3" or "".
std::optional<int> IntFromText(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  // For " -3 " `first` is 1 and the last non-blank is at 2, so two characters, "-3", go to
  // from_chars.
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number followed by anything else stops short of the end, and one outside int's range sets
  // ec; both are refused.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Exact spellings only: "True" or " 1" gives nothing, and Recover then moves the row to
// quarantine.
std::optional<bool> BoolFromText(std::string_view text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2 + 1);
  for (unsigned char c : bytes) hex += {kHex[c >> 4], kHex[c & 15]};
  return hex.empty() ? "-" : hex;  // never an empty field
}

std::string HexFloat(double v) {
  char text[48];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

// "2026-12-23T03:15:00Z".
std::string IsoTime() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// In a browser the file lives in the page's memory and is copied whole to IndexedDB after each
// commit. A rollback journal is gone by then, so the copy is the database alone; a WAL would be
// copied beside it after every commit, growing up to its checkpoint (and needs shared memory).
#ifdef __EMSCRIPTEN__
constexpr const char* kJournalMode = "delete";
constexpr const char* kJournalPragma = "PRAGMA journal_mode=DELETE";
#else
constexpr const char* kJournalMode = "wal";
constexpr const char* kJournalPragma = "PRAGMA journal_mode=WAL";
#endif

// The files SQLite keeps beside a database; moved together with it.
constexpr std::array<const char*, 3> kSidecars = {"-wal", "-shm", "-journal"};

}  // namespace

struct KeyValueStore::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* quarantine = nullptr;
  sqlite3_stmt* listQuarantined = nullptr;
  fs::path path;        // empty in memory
  fs::path movedAside;  // set when a corrupt file was moved away at open
  mutable std::mutex mutex;
  mutable std::unordered_set<std::string> warnedKeys;
  int commitLog = -1;  // LogCommitsTo's file
  std::uint64_t commitSeq = 0;

  ~Impl() {
    if (commitLog >= 0) ::close(commitLog);
    sqlite3_finalize(select);
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    sqlite3_finalize(quarantine);
    sqlite3_finalize(listQuarantined);
    sqlite3_close_v2(db);
  }

  // The commit log (LogCommitsTo): one write(2) per line, so a line that was written survives a
  // kill of the process. `text` makes the value's text only when there is a log.
  template <class Text>
  std::uint64_t Begin(char op, std::string_view key, Text&& text) {
    if (commitLog < 0) return 0;
    const std::uint64_t seq = ++commitSeq;
    AppendLine("B " + std::to_string(seq) + " " + op + " " + Hex(key) + " " + std::string(text()) + "\n");
    return seq;
  }
  bool End(std::uint64_t seq, bool committed) {
    if (seq) AppendLine((committed ? "C " : "F ") + std::to_string(seq) + "\n");
    return committed;
  }
  void AppendLine(const std::string& line) {
    const char* at = line.data();
    size_t left = line.size();
    while (left > 0) {
      const ssize_t n = ::write(commitLog, at, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      at += n;
      left -= static_cast<size_t>(n);
    }
  }

  // Resets the statement (and drops its bindings) when a call is done with it.
  struct Use {
    sqlite3_stmt* stmt;
    // A statement left unreset could hold its read open and refuse new bindings. The bindings are
    // cleared as well because many point at the caller's memory, which may be gone after the call.
    ~Use() {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
  };

  int BindKey(sqlite3_stmt* stmt, std::string_view key) const {
    // The size is cast to int below, so a longer key is refused instead of wrapping round.
    if (key.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
    // Parameter 1 is the key in all five statements. SQLITE_STATIC makes no copy, so the key's
    // memory has to last until Use clears the binding.
    return sqlite3_bind_text(stmt, 1, TextPointer(key), static_cast<int>(key.size()), SQLITE_STATIC);
  }

  void WarnWrongType(std::string_view key, const Row& row, const char* wanted) const {
    // Once per key: a getter called every frame must not flood the log.
    if (!warnedKeys.emplace(key).second) return;
    Log::Warning(kTag, "key \"", key, "\" holds ", Holding(row), ", read as ", wanted, "; returning the default");
  }

  // The row under `key`; nullopt on a miss or an error.
  std::optional<Row> Fetch(std::string_view key) const {
    Use use{select};
    int rc = BindKey(select, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(select);
    if (rc == SQLITE_ROW) return ReadRow(select, 0, 1);
    if (rc != SQLITE_DONE) Log::Warning(kTag, "could not read key \"", key, "\": ", Describe(db, rc));
    return std::nullopt;
  }

  std::string QuarantineLocation() const {
    return "table kv_quarantine of " + (path.empty() ? std::string("the in-memory store") : path.string());
  }

  // Quarantine, with the mutex held; with a replacement, that is saved in the same transaction.
  bool MoveToQuarantine(std::string_view key, std::string_view reason,
                        const std::optional<std::string_view>& replacement = std::nullopt) {
    const std::uint64_t seq = replacement ? Begin('s', key, [&] { return Hex(*replacement); })
                                          : Begin('d', key, [] { return "-"; });
    int rc = Exec(db, "BEGIN IMMEDIATE");
    bool moved = false;
    if (rc == SQLITE_OK) {
      {
        Use use{quarantine};
        const std::string time = IsoTime();
        rc = BindKey(quarantine, key);
        if (rc == SQLITE_OK)
          rc = sqlite3_bind_text(quarantine, 2, TextPointer(reason), static_cast<int>(reason.size()), SQLITE_STATIC);
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(quarantine, 3, time.c_str(), -1, SQLITE_TRANSIENT);
        if (rc == SQLITE_OK) rc = sqlite3_step(quarantine);
        moved = rc == SQLITE_DONE && sqlite3_changes(db) > 0;
      }
      if (moved) {
        Use use{remove};
        rc = BindKey(remove, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(remove);
        moved = rc == SQLITE_DONE;
      }
      if (moved && replacement)
        moved = Write(key, kString, [&](sqlite3_stmt* s) {
          return sqlite3_bind_text(s, 3, TextPointer(*replacement), static_cast<int>(replacement->size()), SQLITE_STATIC);
        });
      if (moved) rc = Exec(db, "COMMIT");
      if (!moved || rc != SQLITE_OK) {
        moved = false;
        Exec(db, "ROLLBACK");
      }
    }
    End(seq, moved);
    if (moved) {
      warnedKeys.erase(std::string(key));
      return true;
    }
    if (rc == SQLITE_DONE || rc == SQLITE_OK) Log::Warning(kTag, "cannot move key \"", key, "\" aside: it is missing");
    else Log::Warning(kTag, "cannot move key \"", key, "\" aside: ", Describe(db, rc));
    return false;
  }

  // The Recover* getters: `exact` reads a row of the wanted type, `fromText` a text that spells a
  // value of it, `save` writes a value back in the wanted type.
  template <class T, class Exact, class FromText, class Save>
  std::optional<T> Recover(std::string_view key, const char* wanted, Exact&& exact, FromText&& fromText, Save&& save) {
    // A stored row has three outcomes: an exact match is returned, a text spelling the value is
    // converted and written back, and the rest goes to quarantine. With an int wanted, the string
    // "500" comes back as 500, while "12abc" is moved aside. A missing key and a read error both
    // give nullopt and change nothing.
    const std::optional<Row> row = Fetch(key);
    if (!row) return std::nullopt;
    if (std::optional<T> value = exact(*row)) return value;
    const std::string held = Holding(*row);
    if (row->storage == SQLITE_TEXT) {
      if (std::optional<T> value = fromText(row->bytes)) {
        Log::Warning(kTag, "key \"", key, "\" holds ", held, ", wanted ", wanted, "; read it as that value and saved it back as ",
                     wanted);
        save(*value);
        return value;
      }
    }
    const std::string reason = "held " + held + ", wanted " + wanted;
    if (MoveToQuarantine(key, reason))
      Log::Warning(kTag, "key \"", key, "\" holds ", held, ", wanted ", wanted, "; moved it to ", QuarantineLocation(),
                   ", so it reads as missing");
    else
      Log::Warning(kTag, "key \"", key, "\" holds ", held, ", wanted ", wanted,
                   "; it could not be moved aside, so it is left as it is and read as missing");
    return std::nullopt;
  }

  template <class Bind>
  bool Write(std::string_view key, int type, Bind&& bindValue) {
    // Inserts or replaces the row in a single statement, which SQLite commits by itself.
    // `bindValue` has to bind parameter 3, the value; parameters 1 and 2 are set here.
    Use use{upsert};
    int rc = BindKey(upsert, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert, 2, type);
    if (rc == SQLITE_OK) rc = bindValue(upsert);
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert);
    if (rc == SQLITE_DONE) {
      warnedKeys.erase(std::string(key));
      return true;
    }
    Log::Warning(kTag, "could not save key \"", key, "\": ", Describe(db, rc));
    return false;
  }
};

namespace {

struct Attempt {
  // Foreign: a sound database that is not a save of ours; moved aside like a corrupt one.
  enum class Failure { None, Corrupt, Foreign, Unusable };
  std::unique_ptr<KeyValueStore::Impl> impl;
  Failure failure = Failure::None;
  std::string why;
};

// A non-empty file that does not start with SQLite's header is not a database. Checked before
// SQLite sees the file so that nothing at all is written to it.
bool HasForeignHeader(const fs::path& path, std::string& why) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  auto size = fs::file_size(path, ec);
  // An empty file is not foreign: SQLite turns it into a new database.
  if (ec || size == 0) return false;
  static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;  // unreadable: SQLite will say why
  char header[16] = {};
  in.read(header, sizeof header);
  // A real database is at least one page, far more than the 100-byte header.
  if (in.gcount() == static_cast<std::streamsize>(sizeof header) && size >= 100 && std::equal(std::begin(kMagic), std::end(kMagic), header))
    return false;
  why = "not a database (" + std::to_string(size) + " bytes without an SQLite header)";
  return true;
}

// Runs a statement that yields one text row (a PRAGMA); stores the first column in `result`.
int QueryText(sqlite3* db, const char* sql, std::string& result) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      result = text ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

// The columns of our two tables, in order.
constexpr std::array<const char*, 3> kKvColumns = {"key", "type", "value"};
constexpr std::array<const char*, 6> kQuarantineColumns = {"id", "key", "type", "value", "reason", "time"};

// Whether we may write the file and its folder (the WAL lives beside it).
bool PlaceIsWritable(const std::string& name) {
  const std::string dir = fs::path(name).parent_path().string();
  return ::access(name.c_str(), W_OK) == 0 && ::access(dir.empty() ? "." : dir.c_str(), W_OK) == 0;
}

// What the file holds, read before anything is written to it.
enum class Layout { Empty, Ours, Foreign };

// The column names of `table` in order; empty if there is no such table.
int TableColumns(sqlite3* db, const char* table, std::vector<std::string>& columns) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1) ORDER BY cid", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    columns.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

template <size_t N>
bool SameColumns(const std::vector<std::string>& found, const std::array<const char*, N>& wanted) {
  return found.size() == N && std::equal(found.begin(), found.end(), wanted.begin());
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n.substr(0, 40);
  return text;
}

// Our tables with our columns, or no tables at all (a new file). Anything else is someone else's
// database, or ours damaged by hand: it is moved aside as it is, so the check writes nothing.
int CheckLayout(sqlite3* db, Layout& layout, bool& complete, std::string& why) {
  std::vector<std::string> tables, others;  // others: views and triggers
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_schema WHERE type <> 'index' ORDER BY name", -1, &stmt,
                              nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* type = sqlite3_column_text(stmt, 0);
    const unsigned char* name = sqlite3_column_text(stmt, 1);
    const std::string typeText = type ? reinterpret_cast<const char*>(type) : "";
    (typeText == "table" ? tables : others).emplace_back((name ? reinterpret_cast<const char*>(name) : ""));
    if (typeText != "table") others.back() = typeText + " " + others.back();
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return rc;
  // SQLite's names ignore case: "KV_QUARANTINE" is the table our statements would use.
  auto has = [&](const char* table) {
    return std::any_of(tables.begin(), tables.end(), [&](const std::string& t) { return sqlite3_stricmp(t.c_str(), table) == 0; });
  };
  const bool hasKv = has("kv");
  const bool hasQuarantine = has("kv_quarantine");
  complete = hasKv && hasQuarantine;
  if (tables.empty() && others.empty()) {
    layout = Layout::Empty;
    return SQLITE_OK;
  }
  layout = Layout::Foreign;
  // A trigger could refuse or redirect every write, and a save of ours has neither.
  if (!others.empty()) {
    why = "not a save store: it holds views or triggers (" + Joined(others) + ")";
    return SQLITE_OK;
  }
  if (!hasKv && !hasQuarantine) {
    why = "not a save store: it holds only other tables (" + Joined(tables) + ")";
    return SQLITE_OK;
  }
  std::vector<std::string> kv, quarantine;
  if ((rc = TableColumns(db, "kv", kv)) != SQLITE_OK) return rc;
  if ((rc = TableColumns(db, "kv_quarantine", quarantine)) != SQLITE_OK) return rc;
  if (hasKv && !SameColumns(kv, kKvColumns)) {
    why = "not a save store: its table kv has the columns (" + Joined(kv) + "), not (key, type, value)";
  } else if (hasQuarantine && !SameColumns(quarantine, kQuarantineColumns)) {
    why = "not a save store: its table kv_quarantine has the columns (" + Joined(quarantine) +
          "), not (id, key, type, value, reason, time)";
  } else if (!hasKv) {
    why = "not a save store: it has a quarantine table but no table kv";
  } else {
    layout = Layout::Ours;
  }
  return SQLITE_OK;
}

// The store's statements; a failure means the tables are not what the statements need.
int PrepareStatements(KeyValueStore::Impl& impl) {
  struct Statement {
    sqlite3_stmt** stmt;
    const char* sql;
  };
  const Statement statements[] = {
      {&impl.select, "SELECT type, value FROM kv WHERE key = ?1"},
      {&impl.upsert,
       "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3)"
       " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&impl.remove, "DELETE FROM kv WHERE key = ?1"},
      {&impl.quarantine,
       "INSERT INTO kv_quarantine (key, type, value, reason, time) SELECT key, type, value, ?2, ?3 FROM kv WHERE key = ?1"},
      {&impl.listQuarantined, "SELECT type, value, reason, time FROM kv_quarantine WHERE key = ?1 ORDER BY id"},
  };
  for (const Statement& st : statements) {
    sqlite3_finalize(*st.stmt);
    *st.stmt = nullptr;
    const int rc = sqlite3_prepare_v3(impl.db, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

Attempt TryOpen(const std::string& name, bool isFile, KeyValueStore::Sync sync) {
  using Failure = Attempt::Failure;
  Attempt a;
  a.impl = std::make_unique<KeyValueStore::Impl>();
  if (isFile && HasForeignHeader(name, a.why)) {
    a.failure = Failure::Corrupt;
    return a;
  }
  auto fail = [&a](int rc, const std::string& what) {
    a.failure = IsCorruption(rc) ? Failure::Corrupt : Failure::Unusable;
    a.why = what + ": " + Describe(a.impl->db, rc);
    return std::move(a);
  };

  sqlite3*& db = a.impl->db;
  // No URI flag: the name is a plain path (absolute, so never taken for "file:..." either).
  int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "cannot open");
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 1000);
  // Until the file is adopted (the end of this function), closing must not checkpoint the WAL
  // into it: that would write to a file we may be about to move aside.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // Until the file passes the checks, a failure to read it is a fault of its bytes unless it is
  // one of the place.
  auto unreadable = [&](int code, const std::string& what) {
    Attempt bad = fail(code, what);
    // Out of memory over a small file is the file's doing (a damaged header claiming a huge
    // record, found by fuzzing): a save is a few pages.
    std::error_code ec;
    constexpr std::uintmax_t kSmallFile = 16u << 20;
    const bool bytesAtFault = (code & 0xff) == SQLITE_NOMEM && isFile && fs::file_size(name, ec) < kSmallFile && !ec;
    if (!IsEnvironmentFailure(code) || bytesAtFault) bad.failure = Failure::Corrupt;
    return bad;
  };
  // The full check, not quick_check: that one passes a table whose keys are out of order, where
  // a write lands beside the old value and the old one is read back. A save is a few pages.
  std::string check;
  rc = QueryText(db, "PRAGMA integrity_check(1)", check);
  if (rc != SQLITE_OK) return unreadable(rc, "integrity check failed");
  if (check != "ok") {
    a.failure = Failure::Corrupt;
    // The first problem is enough for the log; SQLite splits it over lines.
    std::replace(check.begin(), check.end(), '\n', ' ');
    a.why = "integrity check: " + check;
    return a;
  }
  Layout layout = Layout::Empty;
  bool complete = false;  // both tables there
  rc = CheckLayout(db, layout, complete, a.why);
  if (rc != SQLITE_OK) return unreadable(rc, "cannot read the tables");
  if (layout == Layout::Foreign) {
    a.failure = Failure::Foreign;
    return a;
  }
  // Tables whose columns read right can still fail the statements (found by fuzzing: a damaged
  // schema whose column list and statements disagree). Tried before anything is written, when
  // both tables are there; they are not ours then.
  auto unusableTables = [&](int code) {
    Attempt bad = fail(code, "not a save store");
    bad.failure = Failure::Foreign;
    return bad;
  };
  bool prepared = false;
  if (layout == Layout::Ours && complete) {
    rc = PrepareStatements(*a.impl);
    if (rc != SQLITE_OK) return unusableTables(rc);
    prepared = true;
  }

  // SQLite refusing to write a file that we may write is the file's doing (a header that marks
  // it read-only): it is moved aside like a damaged one, not run around in memory every time.
  auto unwritable = [&](int code, const std::string& what) {
    Attempt bad = fail(code, what);
    if ((code & 0xff) == SQLITE_READONLY && isFile && PlaceIsWritable(name)) bad.failure = Failure::Corrupt;
    return bad;
  };
  if (isFile) {
    std::string mode;
    rc = QueryText(db, kJournalPragma, mode);
    if (rc != SQLITE_OK) return unwritable(rc, std::string("cannot switch to journal mode ") + kJournalMode);
    if (mode != kJournalMode) Log::Warning(kTag, "journal mode of ", name, " is ", mode, ", not ", kJournalMode);
  }
  rc = Exec(db, sync == KeyValueStore::Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
  if (rc != SQLITE_OK) return unwritable(rc, "cannot set synchronous");
  // `value` has no declared type, so SQLite keeps each value as it was bound.
  rc = Exec(db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
                " WITHOUT ROWID");
  if (rc == SQLITE_OK)
    rc = Exec(db, "CREATE TABLE IF NOT EXISTS kv_quarantine (id INTEGER PRIMARY KEY, key TEXT NOT NULL,"
                  " type INTEGER NOT NULL, value, reason TEXT NOT NULL, time TEXT NOT NULL)");
  if (rc != SQLITE_OK) return unwritable(rc, "cannot create the tables");
  if (sqlite3_db_readonly(db, "main") == 1) {
    const bool ours = isFile && PlaceIsWritable(name);
    a.failure = ours ? Failure::Corrupt : Failure::Unusable;
    a.why = ours ? "SQLite opens it read-only although the file and its folder are writable" : "the file is read-only";
    return a;
  }

  if (!prepared) {
    rc = PrepareStatements(*a.impl);
    if (rc != SQLITE_OK) return unusableTables(rc);
  }
  if (isFile) a.impl->path = name;
  // Adopted: from now on closing may write the WAL back into the file.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return a;
}

// "20261223-031500", UTC.
std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// Renames `path` (and its sidecar files) to "<path>.corrupt-<stamp>[-N]". Sidecars go first:
// a WAL left beside a fresh database would be replayed into it. Nothing is deleted.
bool MoveAside(const fs::path& path, fs::path& target, std::string& error) {
  std::string base = path.string() + ".corrupt-" + TimeStamp();
  std::error_code ec;
  target = base;
  // Two moves within one second get the same stamp, so -2, -3 and so on are tried up to -1000. The
  // -wal name is tested too, as a rename may replace an existing file.
  for (int n = 2; fs::exists(target, ec) || fs::exists(target.string() + "-wal", ec); ++n) {
    if (n > 1000) {
      error = "no free name beside it";
      return false;
    }
    target = base + "-" + std::to_string(n);
  }
  for (const char* suffix : kSidecars) {
    fs::path from = path.string() + suffix;
    if (!fs::exists(from, ec)) continue;
    // The suffix goes after the whole new name, so SQLite still finds the moved database's WAL
    // beside it.
    fs::rename(from, target.string() + suffix, ec);
    if (ec) {
      error = "cannot rename " + from.string() + ": " + ec.message();
      return false;
    }
  }
  fs::rename(path, target, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  return true;
}

}  // namespace

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// A moved-from store has a null impl_, which the methods answer with defaults, false or empty
// results.
KeyValueStore::KeyValueStore(KeyValueStore&& other) noexcept = default;
KeyValueStore& KeyValueStore::operator=(KeyValueStore&& other) noexcept = default;
KeyValueStore::~KeyValueStore() = default;

KeyValueStore KeyValueStore::InMemory() {
  Attempt a = TryOpen(":memory:", false, Sync::Normal);
  if (a.failure != Attempt::Failure::None) {
    // Only out of memory gets here; the store then answers every call with defaults.
    Log::Error(kTag, "cannot create an in-memory store: ", a.why);
    return KeyValueStore(nullptr);
  }
  return KeyValueStore(std::move(a.impl));
}

KeyValueStore KeyValueStore::Open(const fs::path& path, Sync sync) {
  if (path == ":memory:") return InMemory();
  const char* fallback = "; using an in-memory store, progress will not be saved this session";
  if (path.empty()) {
    Log::Warning(kTag, "no save file given", fallback);
    return InMemory();
  }
  std::error_code ec;
  fs::path file = fs::absolute(path, ec);
  if (ec) file = path;
  fs::path dir = file.parent_path();
  if (!dir.empty() && !fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) {
      Log::Warning(kTag, "cannot create save directory ", dir.string(), " (", ec.message(), ")", fallback);
      return InMemory();
    }
  }

  Attempt a = TryOpen(file.string(), true, sync);
  if (a.failure == Attempt::Failure::None) return KeyValueStore(std::move(a.impl));
  if (a.failure == Attempt::Failure::Unusable) {
    Log::Warning(kTag, "cannot use save file ", file.string(), " (", a.why, ")", fallback);
    return InMemory();
  }

  a.impl.reset();  // close it before moving the files
  const char* what = a.failure == Attempt::Failure::Foreign ? " is not a save of this game (" : " is corrupt (";
  fs::path aside;
  std::string error;
  if (!MoveAside(file, aside, error)) {
    Log::Error(kTag, "save file ", file.string(), what, a.why, ") and could not be moved aside (", error, ")",
               fallback);
    return InMemory();
  }
  Log::Error(kTag, "save file ", file.string(), what, a.why, "); moved it, unchanged, to ", aside.string(),
             " and started a fresh save");
  Attempt fresh = TryOpen(file.string(), true, sync);
  if (fresh.failure != Attempt::Failure::None) {
    Log::Warning(kTag, "cannot use save file ", file.string(), " (", fresh.why, ")", fallback);
    KeyValueStore store = InMemory();
    if (store.impl_) store.impl_->movedAside = aside;
    return store;
  }
  fresh.impl->movedAside = aside;
  return KeyValueStore(std::move(fresh.impl));
}

bool KeyValueStore::HasKey(std::string_view key) const {
  if (!impl_) return false;
  std::lock_guard lock(impl_->mutex);
  return impl_->Fetch(key).has_value();
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  if (!impl_) return defaultValue;
  std::lock_guard lock(impl_->mutex);
  const std::optional<Row> row = impl_->Fetch(key);
  if (!row) return defaultValue;
  // Both marks have to agree. The type column tells an int from a bool, which is stored as an
  // integer too: after SetBool(key, true), GetInt gives the default and not 1. The storage and
  // range tests catch a row altered from outside. Unlike RecoverInt, this leaves a mismatched row
  // as it is.
  if (row->type == kInt && row->storage == SQLITE_INTEGER && FitsInt(row->integer)) return static_cast<int>(row->integer);
  impl_->WarnWrongType(key, *row, "an int");
  return defaultValue;
}

bool KeyValueStore::GetBool(std::string_view key, bool defaultValue) const {
  if (!impl_) return defaultValue;
  std::lock_guard lock(impl_->mutex);
  const std::optional<Row> row = impl_->Fetch(key);
  if (!row) return defaultValue;
  if (row->type == kBool && row->storage == SQLITE_INTEGER) return row->integer != 0;
  impl_->WarnWrongType(key, *row, "a bool");
  return defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  if (!impl_) return defaultValue;
  std::lock_guard lock(impl_->mutex);
  const std::optional<Row> row = impl_->Fetch(key);
  if (!row) return defaultValue;
  if (row->type == kFloat && row->storage == SQLITE_FLOAT) return static_cast<float>(row->real);
  impl_->WarnWrongType(key, *row, "a float");
  return defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  if (!impl_) return std::string(defaultValue);
  std::lock_guard lock(impl_->mutex);
  std::optional<Row> row = impl_->Fetch(key);
  if (!row) return std::string(defaultValue);
  if (row->type == kString && row->storage == SQLITE_TEXT) return std::move(row->bytes);
  impl_->WarnWrongType(key, *row, "a string");
  return std::string(defaultValue);
}

bool KeyValueStore::SetInt(std::string_view key, int value) {
  if (!impl_) return false;
  std::lock_guard lock(impl_->mutex);
  const std::uint64_t seq = impl_->Begin('i', key, [value] { return std::to_string(value); });
  return impl_->End(seq, impl_->Write(key, kInt, [value](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); }));
}

bool KeyValueStore::SetBool(std::string_view key, bool value) {
  if (!impl_) return false;
  std::lock_guard lock(impl_->mutex);
  const std::uint64_t seq = impl_->Begin('b', key, [value] { return value ? "1" : "0"; });
  return impl_->End(seq, impl_->Write(key, kBool, [value](sqlite3_stmt* s) { return sqlite3_bind_int(s, 3, value ? 1 : 0); }));
}

bool KeyValueStore::SetFloat(std::string_view key, float value) {
  if (!impl_) return false;
  if (!std::isfinite(value)) {
    Log::Warning(kTag, "refused to save ", value, " under key \"", key, "\" (not a finite number)");
    return false;
  }
  std::lock_guard lock(impl_->mutex);
  const std::uint64_t seq = impl_->Begin('f', key, [value] { return HexFloat(value); });
  return impl_->End(seq, impl_->Write(key, kFloat, [value](sqlite3_stmt* s) { return sqlite3_bind_double(s, 3, value); }));
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
  if (!impl_) return false;
  if (value.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    Log::Warning(kTag, "refused to save a string of ", value.size(), " bytes under key \"", key, "\"");
    return false;
  }
  std::lock_guard lock(impl_->mutex);
  const std::uint64_t seq = impl_->Begin('s', key, [value] { return Hex(value); });
  return impl_->End(seq, impl_->Write(key, kString, [value](sqlite3_stmt* s) {
    return sqlite3_bind_text(s, 3, TextPointer(value), static_cast<int>(value.size()), SQLITE_STATIC);
  }));
}

bool KeyValueStore::DeleteKey(std::string_view key) {
  if (!impl_) return false;
  std::lock_guard lock(impl_->mutex);
  const std::uint64_t seq = impl_->Begin('d', key, [] { return "-"; });
  Impl::Use use{impl_->remove};
  int rc = impl_->BindKey(impl_->remove, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(impl_->remove);
  impl_->End(seq, rc == SQLITE_DONE);
  if (rc != SQLITE_DONE) {
    Log::Warning(kTag, "could not delete key \"", key, "\": ", Describe(impl_->db, rc));
    return false;
  }
  impl_->warnedKeys.erase(std::string(key));
  return sqlite3_changes(impl_->db) > 0;
}

std::optional<int> KeyValueStore::RecoverInt(std::string_view key) {
  if (!impl_) return std::nullopt;
  std::lock_guard lock(impl_->mutex);
  return impl_->Recover<int>(
      key, "an int",
      [](const Row& r) -> std::optional<int> {
        if (r.type == kInt && r.storage == SQLITE_INTEGER && FitsInt(r.integer)) return static_cast<int>(r.integer);
        return std::nullopt;
      },
      IntFromText,
      [&](int v) {
        const std::uint64_t seq = impl_->Begin('i', key, [v] { return std::to_string(v); });
        impl_->End(seq, impl_->Write(key, kInt, [v](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, v); }));
      });
}

std::optional<bool> KeyValueStore::RecoverBool(std::string_view key) {
  if (!impl_) return std::nullopt;
  std::lock_guard lock(impl_->mutex);
  return impl_->Recover<bool>(
      key, "a bool",
      [](const Row& r) -> std::optional<bool> {
        if (r.type == kBool && r.storage == SQLITE_INTEGER) return r.integer != 0;
        return std::nullopt;
      },
      BoolFromText,
      [&](bool v) {
        const std::uint64_t seq = impl_->Begin('b', key, [v] { return v ? "1" : "0"; });
        impl_->End(seq, impl_->Write(key, kBool, [v](sqlite3_stmt* s) { return sqlite3_bind_int(s, 3, v ? 1 : 0); }));
      });
}

std::optional<std::string> KeyValueStore::RecoverString(std::string_view key) {
  if (!impl_) return std::nullopt;
  std::lock_guard lock(impl_->mutex);
  return impl_->Recover<std::string>(
      key, "a string",
      [](const Row& r) -> std::optional<std::string> {
        if (r.type == kString && r.storage == SQLITE_TEXT) return r.bytes;
        return std::nullopt;
      },
      [](const std::string& text) { return std::optional<std::string>(text); },
      [&](const std::string& v) {
        const std::uint64_t seq = impl_->Begin('s', key, [&v] { return Hex(v); });
        impl_->End(seq, impl_->Write(key, kString, [&v](sqlite3_stmt* s) {
          return sqlite3_bind_text(s, 3, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
        }));
      });
}

bool KeyValueStore::Quarantine(std::string_view key, std::string_view reason) {
  if (!impl_) return false;
  std::lock_guard lock(impl_->mutex);
  return impl_->MoveToQuarantine(key, reason);
}

bool KeyValueStore::QuarantineAndReplace(std::string_view key, std::string_view reason, std::string_view replacement) {
  if (!impl_) return false;
  if (replacement.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
  std::lock_guard lock(impl_->mutex);
  return impl_->MoveToQuarantine(key, reason, replacement);
}

std::vector<KeyValueStore::QuarantinedValue> KeyValueStore::Quarantined(std::string_view key) const {
  std::vector<QuarantinedValue> out;
  if (!impl_) return out;
  std::lock_guard lock(impl_->mutex);
  sqlite3_stmt* s = impl_->listQuarantined;
  Impl::Use use{s};
  int rc = impl_->BindKey(s, key);
  // rc is put back to SQLITE_OK after each row, so the loop goes on until SQLITE_DONE or an error;
  // a failed bind skips it. After an error the rows read so far are still returned.
  while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    const Row row = ReadRow(s, 0, 1);
    const auto* reason = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
    const auto* time = reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
    // Copied into strings now, because the next step invalidates the column pointers.
    out.push_back({ValueText(row), Holding(row), reason ? reason : "", time ? time : ""});
    rc = SQLITE_OK;
  }
  if (rc != SQLITE_DONE) Log::Warning(kTag, "could not list the quarantine of key \"", key, "\": ", Describe(impl_->db, rc));
  return out;
}

std::string KeyValueStore::QuarantineLocation() const {
  return impl_ ? impl_->QuarantineLocation() : "nowhere (the store is closed)";
}

bool KeyValueStore::LogCommitsTo(const fs::path& file) {
  if (!impl_) return false;
  std::lock_guard lock(impl_->mutex);
  if (impl_->commitLog >= 0) ::close(impl_->commitLog);
  impl_->commitLog = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (impl_->commitLog < 0) {
    Log::Warning(kTag, "cannot open the commit log ", file.string(), ": ", std::strerror(errno));
    return false;
  }
  impl_->AppendLine("R " + std::to_string(::getpid()) + "\n");
  return true;
}

bool KeyValueStore::IsPersistent() const { return impl_ && !impl_->path.empty(); }
fs::path KeyValueStore::Path() const { return impl_ ? impl_->path : fs::path(); }
fs::path KeyValueStore::MovedAsidePath() const { return impl_ ? impl_->movedAside : fs::path(); }

}  // namespace bl
