#include "content/DataCheck.h"

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

namespace content {

namespace {

// Thrown by Fail, caught by Entry and File only: it unwinds one check to its one message.
struct DataReject {
  std::string message;
};

}  // namespace

std::string Clip(std::string text) {
  constexpr size_t kShown = 40;
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  return text;
}

std::string Shown(const bl::JsonValue& value) { return value.IsValid() ? Clip(value.Print()) : "nothing"; }

std::string FormatNumber(double value) {
  std::ostringstream out;
  out.precision(6);
  out << value;
  return out.str();
}

PathNamer IndexedNamer(std::string section, std::string singular, int firstNumber) {
  return [section = section + "[", singular, firstNumber](const std::string& path, std::string& entry, std::string& rest) {
    rest = path;
    if (path.compare(0, section.size(), section) != 0) return;
    const size_t close = path.find(']');
    unsigned long long index = 0;
    const char* first = path.data() + section.size();
    const char* last = path.data() + (close == std::string::npos ? section.size() : close);
    // A root key that merely looks like "levels[" is left as it is.
    if (close == std::string::npos || std::from_chars(first, last, index).ptr != last || first == last) return;
    entry = singular + " " + std::to_string(index + static_cast<unsigned long long>(firstNumber));
    rest = path.substr(close + 1);
    if (!rest.empty() && rest.front() == '.') rest.erase(0, 1);
  };
}

PathNamer KeyedNamer(std::string section, std::string singular) {
  return [section = section + ".", singular](const std::string& path, std::string& entry, std::string& rest) {
    rest = path;
    if (path.compare(0, section.size(), section) != 0) return;
    const size_t end = path.find_first_of(".[", section.size());
    entry = singular + " \"" + Clip(path.substr(section.size(), end - section.size())) + "\"";
    rest = end == std::string::npos ? "" : path.substr(end + (path[end] == '.' ? 1 : 0));
  };
}

std::string DataChecker::Message() const {
  std::string text;
  for (const std::string& p : problems_) text += (text.empty() ? "" : "\n") + p;
  return text;
}

void DataChecker::Fail(const std::string& problem) const {
  std::string where = fileName_;
  if (!entry_.empty()) where += ": " + entry_;
  throw DataReject{where + ": " + problem};
}

void DataChecker::Report(const std::string& problem) {
  try {
    Fail(problem);
  } catch (const DataReject& reject) {
    problems_.push_back(reject.message);
  }
}

bool DataChecker::Entry(const std::string& label, const std::function<void()>& check) {
  const std::string outer = entry_;
  entry_ = label;
  bool passed = true;
  try {
    check();
  } catch (const DataReject& reject) {
    problems_.push_back(reject.message);
    passed = false;
  }
  entry_ = outer;
  return passed;
}

bool DataChecker::File(const std::function<void()>& check) {
  const size_t before = problems_.size();
  try {
    check();
  } catch (const DataReject& reject) {
    problems_.push_back(reject.message);
  }
  entry_.clear();
  return problems_.size() == before;
}

bl::JsonValue DataChecker::Root(std::string_view text, const PathNamer& namer, std::string_view shape) const {
  bl::JsonValue::ParseError parseError;
  bl::JsonValue root = bl::JsonValue::Parse(text, fileName_, &parseError);
  if (!root.IsValid()) {
    std::string entry, rest = parseError.path;
    if (namer) namer(parseError.path, entry, rest);
    entry_ = entry;
    const bool duplicate = parseError.problem.starts_with("duplicate key");
    std::string message = duplicate ? parseError.problem : "not valid JSON: " + parseError.problem;
    if (!rest.empty()) message += (duplicate ? " in " : " (near ") + rest + (duplicate ? "" : ")");
    Fail(message);
  }
  if (!root.IsObject()) Fail("must be " + std::string(shape) + ", not " + Shown(root));
  return root;
}

bl::JsonValue DataChecker::Required(const bl::JsonValue& object, std::string_view key) const {
  if (!object.Has(key)) Fail("missing field " + std::string(key));
  return object.Get(key);
}

void DataChecker::Object(const bl::JsonValue& value, std::string_view what) const {
  if (!value.IsObject()) Fail(std::string(what) + " must be an object, not " + Shown(value));
}

void DataChecker::OnlyKnown(const bl::JsonValue& object, std::initializer_list<std::string_view> known) const {
  const std::set<std::string_view> names(known);
  for (const std::string& key : object.Keys())
    if (!names.count(key)) Fail("unknown field " + Clip(key));
}

int DataChecker::Int(const bl::JsonValue& object, std::string_view key, int min, int max) const {
  const bl::JsonValue v = Required(object, key);
  // AsInt64 gives its default for whole numbers past int64; min - 1 is out of range either way.
  const std::int64_t n = v.AsInt64(std::int64_t{min} - 1);
  if (v.GetType() != bl::JsonValue::Type::Int || n < min || n > max)
    Fail(std::string(key) + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
         ", not " + Shown(v));
  return static_cast<int>(n);
}

int DataChecker::Int(const bl::JsonValue& object, std::string_view key, int min, int max, int fallback) const {
  return object.Has(key) ? Int(object, key, min, max) : fallback;
}

float DataChecker::Number(const bl::JsonValue& object, std::string_view key, double min, double max,
                          std::string_view unit) const {
  const bl::JsonValue v = Required(object, key);
  const double d = v.AsFloat(min - 1);
  if (!v.IsNumber() || !std::isfinite(d) || d < min || d > max)
    Fail(std::string(key) + " must be a number" + (unit.empty() ? "" : " of " + std::string(unit)) + " from " +
         FormatNumber(min) + " to " + FormatNumber(max) + ", not " + Shown(v));
  return static_cast<float>(d);
}

float DataChecker::Number(const bl::JsonValue& object, std::string_view key, double min, double max,
                          std::string_view unit, float fallback) const {
  return object.Has(key) ? Number(object, key, min, max, unit) : fallback;
}

std::string DataChecker::String(const bl::JsonValue& object, std::string_view key) const {
  const bl::JsonValue v = Required(object, key);
  if (!v.IsString() || v.AsString().empty()) Fail(std::string(key) + " must be a non-empty string, not " + Shown(v));
  return v.AsString();
}

bl::JsonValue DataChecker::List(const bl::JsonValue& value, std::string_view key, int max, std::string_view of) const {
  if (!value.IsArray()) Fail(std::string(key) + " must be an array of " + std::string(of) + ", not " + Shown(value));
  if (value.Count() > max)
    Fail(std::string(key) + " has " + std::to_string(value.Count()) + " entries; at most " + std::to_string(max) +
         " are allowed");
  return value;
}

std::vector<std::string> DataChecker::Names(const bl::JsonValue& object, std::string_view key, int max) const {
  const bl::JsonValue list = List(Required(object, key), key, max, "names");
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) {
    const bl::JsonValue name = list[i];
    if (!name.IsString() || name.AsString().empty())
      Fail(std::string(key) + "[" + std::to_string(i) + "] must be a non-empty name, not " + Shown(name));
    names.push_back(name.AsString());
  }
  return names;
}

}  // namespace content
