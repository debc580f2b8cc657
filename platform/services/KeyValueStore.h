#pragma once
// The save store: typed values (int, bool, float, string) under arbitrary string keys, kept in
// one SQLite file. Every Set* is committed on return (its own transaction; WAL journal, a
// rollback journal in the browser build), so a crash of the game never loses a committed value
// and never corrupts the file.
//
// Opening never fails: a corrupt file, or a database that is not a save of ours (a table kv of
// other columns, or only other tables), is moved aside unchanged (it is checked before anything
// is written to it; never deleted) and a fresh store starts;
// a path that cannot be created or written gives an in-memory store (IsPersistent() == false)
// so the game still runs. Each case logs one line tagged "SAVE".
//
// The plain getters never write: a value read with the wrong getter (a string read with GetInt)
// returns the default and logs one line (once per key) saying what the key holds. The Recover*
// getters are for values a player must not lose: they repair what they can and move the rest
// aside into a quarantine table of the same database, where it can still be read. Thread-safe:
// calls are serialised by a mutex.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bl {

class KeyValueStore {
 public:
  // How hard each commit pushes to disk. Normal (the default): a commit survives a crash of the
  // game; a power cut may lose the last commits but never corrupts the file. Full: the WAL is
  // synced on every commit, which also survives a power cut, at the cost of an fsync per write.
  enum class Sync { Normal, Full };

  // A store on the file at `path` (its directory is created if missing). ":memory:" gives the
  // same as InMemory().
  static KeyValueStore Open(const std::filesystem::path& path, Sync sync = Sync::Normal);
  // A private in-memory store (tests, and the fallback when the file cannot be used).
  static KeyValueStore InMemory();

  KeyValueStore(KeyValueStore&& other) noexcept;
  KeyValueStore& operator=(KeyValueStore&& other) noexcept;
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;
  ~KeyValueStore();

  bool HasKey(std::string_view key) const;
  int GetInt(std::string_view key, int defaultValue = 0) const;
  bool GetBool(std::string_view key, bool defaultValue = false) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  // Each returns true once the value is committed; false (and one log line) if it could not be
  // written. Setting a key replaces its value and its type.
  bool SetInt(std::string_view key, int value);
  bool SetBool(std::string_view key, bool value);
  bool SetFloat(std::string_view key, float value);  // NaN and infinities are refused
  bool SetString(std::string_view key, std::string_view value);
  // True if the key existed and is now gone.
  bool DeleteKey(std::string_view key);

  // A value of the wanted type reads as with the plain getter. Otherwise, with one log line saying
  // what the key held, what was wanted and what was done:
  // - text that is exactly a value of the wanted type ("500" for an int; "true", "false", "1" or
  //   "0" for a bool) is read as that value and saved back in the right type;
  // - anything else is moved to the quarantine (Quarantine below), so the key reads as missing.
  // nullopt when the key is missing or its value was moved aside. If moving it fails, the value
  // stays where it was and nullopt is returned all the same.
  std::optional<int> RecoverInt(std::string_view key);
  std::optional<bool> RecoverBool(std::string_view key);
  std::optional<std::string> RecoverString(std::string_view key);

  // Moves the value of `key`, exactly as stored, into the quarantine table with `reason` and the
  // time, and removes the key: one transaction, so the value is never in neither place. False
  // (nothing changed, one log line) if the key is missing or the move failed.
  bool Quarantine(std::string_view key, std::string_view reason);
  // The same, and `replacement` saved under the key as a string in the same transaction: a value
  // that was partly good (an array with one bad entry) keeps its good part.
  bool QuarantineAndReplace(std::string_view key, std::string_view reason, std::string_view replacement);

  struct QuarantinedValue {
    std::string value;     // as text (numbers printed, binary data as hex)
    std::string heldAs;    // what it was, e.g. "the text 'lots' (saved as an int)"
    std::string reason;
    std::string time;      // UTC, "2026-12-23T03:15:00Z"
  };
  // Everything moved aside from `key`, oldest first.
  std::vector<QuarantinedValue> Quarantined(std::string_view key) const;
  // Where moved-aside values go, for messages: "table kv_quarantine of <file>".
  std::string QuarantineLocation() const;

  // For crash tests (the game's --commit-log): from now on every write appends to `file`, each
  // line by one write(2) so that it outlives a kill, "B <seq> <op> <key> <value>" before it
  // starts and "C <seq>" once it is committed ("F <seq>" if it failed). op is i, b, f or s (the
  // value an int, 0/1, a C hex float, hex bytes) or d (the key removed, value "-"); the key is in
  // hex. A line "R <pid>" starts each log; seq counts from 1 in each.
  bool LogCommitsTo(const std::filesystem::path& file);

  // False for an in-memory store, including the fallback after a failed open.
  bool IsPersistent() const;
  // The file backing the store (absolute), empty when in memory.
  std::filesystem::path Path() const;
  // Where a corrupt or foreign file found at open was moved to; empty if none was.
  std::filesystem::path MovedAsidePath() const;

  struct Impl;  // internal (the SQLite connection and its statements)

 private:
  explicit KeyValueStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace bl
