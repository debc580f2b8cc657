#pragma once
// The one checker every data file goes through, so that every file words its problems the same
// way: "<file>: <entry>: <problem>", the entry left out for a problem of the file as a whole, e.g.
//   data/levels.json: level 2 ("Level02"): monsterCount must be a whole number from 0 to 1000, not -1
//   data/monsters.json: kind "Monster_Golem": unknown field helth
// A problem inside one entry is recorded and the next entry is checked, so one run names every
// broken entry; a problem of the file's shape ends its check. Any problem rejects the whole file.
//
// Checks that concern the bytes rather than the values (size, readability) live in ReadDataFile;
// checks of one file's values live in that file's parser, written with the readers below.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/Json.h"

namespace content {

// Text from a file as it appears in a message: short, whatever the file holds.
std::string Clip(std::string text);
std::string Shown(const bl::JsonValue& value);
// A number as a designer writes it: "600", "0.25", "1e+06".
std::string FormatNumber(double value);

// Names a syntax error's place the way the checks name entries: "<section>[i]..." as
// "<singular> <i + firstNumber>" (IndexedNamer) or "<section>.<name>..." as `<singular> "<name>"`
// (KeyedNamer), the rest of the path kept; anything else stays a problem of the file.
using PathNamer = std::function<void(const std::string& path, std::string& entry, std::string& rest)>;
PathNamer IndexedNamer(std::string section, std::string singular, int firstNumber);
PathNamer KeyedNamer(std::string section, std::string singular);

class DataChecker {
 public:
  // `fileName` is how the file is named in messages.
  explicit DataChecker(std::string fileName) : fileName_(std::move(fileName)) {}

  const std::string& FileName() const { return fileName_; }
  const std::vector<std::string>& Problems() const { return problems_; }
  bool ok() const { return problems_.empty(); }
  // Every problem, one a line.
  std::string Message() const;

  // Ends the running check (an entry's, or the file's) with `problem`.
  [[noreturn]] void Fail(const std::string& problem) const;
  // Records `problem` and carries on.
  void Report(const std::string& problem);
  // Runs the check of one entry (its problems named `label`); a failure in it is recorded and the
  // caller goes on to the next entry. False when the entry failed.
  bool Entry(const std::string& label, const std::function<void()>& check);
  // Runs the check of the whole file; a failure ends it and is recorded. False when it failed.
  bool File(const std::function<void()>& check);

  // The file's text parsed as an object. A syntax error is recorded under the entry `namer` gives
  // for the path where it was found (namer(path, entry, rest): an entry label and the rest of the
  // path; leave `entry` empty for the file itself). Fails the file when it is not an object
  // (`shape` says what it should be).
  bl::JsonValue Root(std::string_view text, const PathNamer& namer = {}, std::string_view shape = "an object") const;

  // --- readers; each fails with a message naming the key and the value found -----------------
  bl::JsonValue Required(const bl::JsonValue& object, std::string_view key) const;
  // An object (`what` names it in the message).
  void Object(const bl::JsonValue& value, std::string_view what) const;
  // Fails on the first key not in `known` (a typo would otherwise be ignored).
  void OnlyKnown(const bl::JsonValue& object, std::initializer_list<std::string_view> known) const;
  int Int(const bl::JsonValue& object, std::string_view key, int min, int max) const;
  // Optional: `fallback` when the key is absent.
  int Int(const bl::JsonValue& object, std::string_view key, int min, int max, int fallback) const;
  // A finite number from min to max; `unit` ("seconds", "units a second") is said in the message.
  float Number(const bl::JsonValue& object, std::string_view key, double min, double max,
               std::string_view unit = {}) const;
  float Number(const bl::JsonValue& object, std::string_view key, double min, double max, std::string_view unit,
               float fallback) const;
  std::string String(const bl::JsonValue& object, std::string_view key) const;
  // An array of at most `max` elements (`of` names what it holds).
  bl::JsonValue List(const bl::JsonValue& value, std::string_view key, int max, std::string_view of) const;
  // An array of at most `max` non-empty strings.
  std::vector<std::string> Names(const bl::JsonValue& object, std::string_view key, int max) const;

 private:
  std::string fileName_;
  mutable std::string entry_;  // the entry being checked; empty: the file
  std::vector<std::string> problems_;
};

}  // namespace content
