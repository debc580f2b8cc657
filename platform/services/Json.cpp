#include "platform/services/Json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "platform/core/Log.h"

namespace bl {

namespace {

constexpr const char* kTag = "JSON";
constexpr int kMaxDepth = 512;

using nlohmann::json;

// nlohmann prints nested values recursively; a hostile file nested a million deep would blow the
// stack, so depth is bounded before parsing. Returns the byte offset where the limit was passed,
// or npos.
size_t FindExcessiveNesting(std::string_view text) {
  // Brackets inside strings do not count, and an escaped quote does not end a string, so the text
  // "[[" adds no depth. Matching the closers is left to the parser. 512 open containers pass; the
  // 513th opening is reported.
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

// "line 3, column 7" (from 1) of byte `offset`.
std::string LineAndColumn(std::string_view text, size_t offset) {
  const std::string_view before = text.substr(0, offset);
  const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
  const size_t lineStart = before.rfind('\n');
  const size_t column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Builds the value from nlohmann's SAX events, as its own DOM builder does, but refuses a key
// given twice in one object (the map insert says so, at no extra cost) and knows where it is, so
// that an error can say so.
class Builder {
 public:
  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(json::number_integer_t v) { return Put(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Put(v); }
  bool number_float(json::number_float_t v, const json::string_t&) { return Put(v); }
  bool string(json::string_t& v) { return Put(std::move(v)); }
  bool binary(json::binary_t& v) { return Put(json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(json::object()); }
  bool start_array(std::size_t) { return Open(json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(json::string_t& k) {
    Frame& top = frames_.back();
    // The member goes in with a null placeholder before its value is read, so one map lookup both
    // detects a repeat and gives the slot to fill. k is passed as an lvalue, so a refused insert
    // leaves it whole for the message.
    auto [it, inserted] = top.value->get_ref<json::object_t&>().emplace(k, nullptr);
    if (!inserted) {
      duplicate_ = true;
      error_ = std::move(k);
      // The innermost frame is left out, so the path names the object holding the repeat: in
      // {"levels":[{"a":1,"a":2}]} it is levels[0].
      errorPath_ = Path(frames_.size() - 1);
      return false;
    }
    top.key = &it->first;
    member_ = &it->second;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const json::exception& e) {
    // All open frames count here, as the failure lies in the child being read: in {"a":[1,x]} the
    // path is a[1].
    error_ = e.what();
    errorPath_ = Path(frames_.size());
    return false;
  }

  json& Result() { return root_; }
  bool Duplicate() const { return duplicate_; }
  const std::string& Error() const { return error_; }  // the duplicate key, or the parser's message
  const std::string& ErrorPath() const { return errorPath_; }

 private:
  struct Frame {
    // Points into the tree under root_. An array's elements may move when it grows, but it grows
    // only while it is the innermost frame, when no frame points at one of them.
    json* value;
    const std::string* key;  // the member being read, in an object (map keys do not move)
  };

  // Stores a value where the parser stands and returns its final address: the root, a new last
  // array element, or the slot key() made. Open keeps that address in a frame, so a container is
  // filled where it lies and is not copied on closing.
  json* Place(json&& v) {
    if (frames_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    json& parent = *frames_.back().value;
    if (parent.is_array()) {
      parent.get_ref<json::array_t&>().push_back(std::move(v));
      return &parent.get_ref<json::array_t&>().back();
    }
    *member_ = std::move(v);
    return member_;
  }
  bool Put(json&& v) {
    Place(std::move(v));
    return true;
  }
  bool Open(json&& container) {
    frames_.push_back({Place(std::move(container)), nullptr});
    return true;
  }
  bool Close() {
    frames_.pop_back();
    return true;
  }

  // The path to the child being read in each of the outermost `count` containers. An array's
  // child being read is its last element, or the next one when the error came before it was added.
  std::string Path(size_t count) const {
    std::string path;
    for (size_t i = 0; i < count && i < frames_.size(); ++i) {
      const json& v = *frames_[i].value;
      if (v.is_array()) {
        const bool childAdded = i + 1 < frames_.size();  // a container child is added when it opens
        path += '[';
        path += std::to_string(childAdded ? v.size() - 1 : v.size());
        path += ']';
      } else if (frames_[i].key) {
        if (!path.empty()) path += '.';
        path += *frames_[i].key;
      }
    }
    return path;
  }

  json root_;
  std::vector<Frame> frames_;
  // The slot for the next object value. It goes stale when a nested object closes, but a parent
  // object gets a new key() before its next value.
  json* member_ = nullptr;
  bool duplicate_ = false;
  std::string error_;
  std::string errorPath_;
};

// Keys come from the text, which may be hostile: a megabyte-long key must not become the message.
std::string Quoted(std::string_view text) {
  constexpr size_t kShown = 60;
  return "\"" + std::string(text.substr(0, kShown)) + (text.size() > kShown ? "...\"" : "\"");
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the id helps nobody.
std::string WithoutId(std::string_view what) {
  // A message without the closing "] " passes through unchanged.
  if (!what.empty() && what.front() == '[') {
    if (size_t close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
  }
  return std::string(what);
}

std::string Dump(const json& value, int indent) {
  try {
    // The default handler would throw on invalid UTF-8. An indent of -1 gives one line without
    // blanks.
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
  } catch (const std::exception& e) {  // bad_alloc, in practice
    Log::Warning(kTag, "cannot print a value: ", e.what());
    return {};
  }
}

}  // namespace

struct JsonValue::Impl {
  json value;
};

JsonValue::JsonValue() noexcept = default;
JsonValue::JsonValue(std::unique_ptr<Impl> impl) noexcept : impl_(std::move(impl)) {}
JsonValue::JsonValue(int value) : impl_(new Impl{json(value)}) {}
JsonValue::JsonValue(std::int64_t value) : impl_(new Impl{json(value)}) {}
JsonValue::JsonValue(double value) : impl_(new Impl{std::isfinite(value) ? json(value) : json()}) {
  // JSON has no NaN or infinity; nlohmann would print them as null anyway, so say it now.
  if (!std::isfinite(value)) Log::Warning(kTag, "non-finite number ", value, " stored as null");
}
JsonValue::JsonValue(std::string_view value) : impl_(new Impl{json(std::string(value))}) {}
JsonValue::JsonValue(BoolTag, bool value) : impl_(new Impl{json(value)}) {}

// Copies the whole tree, so two values do not share an Impl.
JsonValue::JsonValue(const JsonValue& other) : impl_(other.impl_ ? new Impl(*other.impl_) : nullptr) {}
JsonValue::JsonValue(JsonValue&& other) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue& other) {
  if (this != &other) impl_.reset(other.impl_ ? new Impl(*other.impl_) : nullptr);
  return *this;
}
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;
JsonValue::~JsonValue() = default;

JsonValue JsonValue::Parse(std::string_view text, std::string_view sourceName, ParseError* error) {
  ParseError failure;
  // nlohmann stops at a NUL as at the end of the text: a file with one in the middle would be
  // cut short, or pass with anything at all after it.
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    failure.problem = "a NUL byte at byte offset " + std::to_string(nul) + " (" + LineAndColumn(text, nul) +
                      "); JSON text holds none";
  } else if (size_t at = FindExcessiveNesting(text); at != std::string_view::npos) {
    failure.problem = "nested deeper than " + std::to_string(kMaxDepth) + " at byte " + std::to_string(at);
  } else {
    Builder builder;
    try {
      if (json::sax_parse(text.begin(), text.end(), &builder))
        return JsonValue(std::make_unique<Impl>(Impl{std::move(builder.Result())}));
      failure.problem = builder.Duplicate() ? "duplicate key " + Quoted(builder.Error()) : WithoutId(builder.Error());
      failure.path = builder.ErrorPath();
    } catch (const std::exception& e) {  // bad_alloc, in practice
      failure.problem = e.what();
    }
  }
  if (error) {
    *error = std::move(failure);
  } else {
    std::string_view source = sourceName.empty() ? std::string_view("text") : sourceName;
    if (failure.path.empty()) Log::Warning(kTag, "cannot parse ", source, ": ", failure.problem);
    else Log::Warning(kTag, "cannot parse ", source, ": ", failure.problem, " (in ", failure.path, ")");
  }
  return {};
}

JsonValue JsonValue::Null() { return JsonValue(std::make_unique<Impl>()); }
JsonValue JsonValue::MakeArray() { return JsonValue(std::make_unique<Impl>(Impl{json::array()})); }
JsonValue JsonValue::MakeObject() { return JsonValue(std::make_unique<Impl>(Impl{json::object()})); }

JsonValue::Type JsonValue::GetType() const {
  if (!impl_) return Type::None;
  switch (impl_->value.type()) {
    case json::value_t::null: return Type::Null;
    case json::value_t::boolean: return Type::Bool;
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return Type::Int;
    case json::value_t::number_float: return Type::Float;
    case json::value_t::string: return Type::String;
    case json::value_t::array: return Type::Array;
    case json::value_t::object: return Type::Object;
    case json::value_t::binary:
    case json::value_t::discarded: return Type::None;
  }
  return Type::None;
}

std::string JsonValue::Print() const { return impl_ ? Dump(impl_->value, -1) : std::string(); }
std::string JsonValue::PrintPretty() const { return impl_ ? Dump(impl_->value, 2) : std::string(); }

int JsonValue::Count() const {
  if (!impl_ || !(impl_->value.is_array() || impl_->value.is_object())) return 0;
  size_t n = impl_->value.size();
  // Held at int's largest value, since a larger size would turn into a wrong number in the cast.
  return n > static_cast<size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                   : static_cast<int>(n);
}

JsonValue JsonValue::operator[](int index) const {
  if (!impl_ || !impl_->value.is_array() || index < 0 || static_cast<size_t>(index) >= impl_->value.size())
    return {};
  return JsonValue(std::make_unique<Impl>(Impl{impl_->value[static_cast<size_t>(index)]}));
}

JsonValue JsonValue::Get(std::string_view key) const {
  if (!impl_ || !impl_->value.is_object()) return {};
  auto it = impl_->value.find(key);
  if (it == impl_->value.end()) return {};
  return JsonValue(std::make_unique<Impl>(Impl{*it}));
}

bool JsonValue::Has(std::string_view key) const {
  return impl_ && impl_->value.is_object() && impl_->value.contains(key);
}

std::vector<std::string> JsonValue::Keys() const {
  std::vector<std::string> keys;
  if (!impl_ || !impl_->value.is_object()) return keys;
  keys.reserve(impl_->value.size());
  // nlohmann's default map is sorted by key, so the names come in that order and not in the order
  // of the text.
  for (auto it = impl_->value.begin(); it != impl_->value.end(); ++it) keys.push_back(it.key());
  return keys;
}

void JsonValue::Append(const JsonValue& element) {
  // Checked before a none target is turned into an array, so a refused append leaves it none.
  if (!element.impl_) {
    Log::Warning(kTag, "cannot append a none value");
    return;
  }
  if (!impl_) impl_ = std::make_unique<Impl>(Impl{json::array()});
  if (!impl_->value.is_array()) {
    Log::Warning(kTag, "cannot append to a ", impl_->value.type_name());
    return;
  }
  json copy = element.impl_->value;  // `element` may be this very array
  impl_->value.push_back(std::move(copy));
}

void JsonValue::Set(std::string_view key, const JsonValue& member) {
  if (!member.impl_) {
    Log::Warning(kTag, "cannot set member \"", key, "\" to a none value");
    return;
  }
  if (!impl_) impl_ = std::make_unique<Impl>(Impl{json::object()});
  if (!impl_->value.is_object()) {
    Log::Warning(kTag, "cannot set member \"", key, "\" on a ", impl_->value.type_name());
    return;
  }
  // Copied before the map changes, as `member` may be this very object: v.Set("b", v) on {"a":1}
  // gives {"a":1,"b":{"a":1}}.
  json copy = member.impl_->value;
  impl_->value[std::string(key)] = std::move(copy);
}

bool JsonValue::Remove(std::string_view key) {
  if (!impl_ || !impl_->value.is_object()) return false;
  auto it = impl_->value.find(key);
  if (it == impl_->value.end()) return false;
  impl_->value.erase(it);
  return true;
}

// None as padding means no growing: an index equal to the size appends, a larger one is refused.
bool JsonValue::Set(int index, const JsonValue& element) { return Set(index, element, JsonValue()); }

bool JsonValue::Set(int index, const JsonValue& element, const JsonValue& padding) {
  if (!element.impl_) {
    Log::Warning(kTag, "cannot set element ", index, " to a none value");
    return false;
  }
  if (!impl_) impl_ = std::make_unique<Impl>(Impl{json::array()});
  json& v = impl_->value;
  if (!v.is_array()) {
    Log::Warning(kTag, "cannot set element ", index, " of a ", v.type_name());
    return false;
  }
  const size_t size = v.size();
  // The cap keeps one bad index from making a huge list: 1048575 is the last index accepted,
  // whether it replaces or grows.
  if (index < 0 || (static_cast<size_t>(index) > size && !padding.impl_) || index >= kMaxGrowIndex) {
    Log::Warning(kTag, "cannot set element ", index, " of an array of ", size);
    return false;
  }
  json copy = element.impl_->value;  // `element` may be this very array
  auto& array = v.get_ref<json::array_t&>();
  if (static_cast<size_t>(index) >= size) {
    // Filling stops at `index`, so the push lands there: with size 2 and index 5, places 2 to 4
    // are padded, then the element takes place 5.
    if (static_cast<size_t>(index) > size) array.resize(static_cast<size_t>(index), padding.impl_->value);
    array.push_back(std::move(copy));
  } else {
    array[static_cast<size_t>(index)] = std::move(copy);
  }
  return true;
}

// Numbers outside int's range stop at its ends here, while AsInt gives the default for them:
// 3000000000 reads as 2147483647 here and as 0 from a plain AsInt().
int JsonValue::AsTruncatedInt(int defaultValue) const {
  if (!impl_) return defaultValue;
  const json& v = impl_->value;
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  switch (v.type()) {
    case json::value_t::number_integer: {
      const auto i = v.get<std::int64_t>();
      return i < kMin ? kMin : i > kMax ? kMax : static_cast<int>(i);
    }
    // nlohmann's parser stores integers written without a minus sign as unsigned, so ordinary
    // positive numbers come this way.
    case json::value_t::number_unsigned: {
      const auto u = v.get<std::uint64_t>();
      return u > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<int>(u);
    }
    case json::value_t::number_float: {
      const double d = std::trunc(v.get<double>());
      if (std::isnan(d)) return defaultValue;
      // Compared as doubles before the cast, because casting a double outside int's range is
      // undefined.
      return d <= kMin ? kMin : d >= kMax ? kMax : static_cast<int>(d);
    }
    default: return defaultValue;
  }
}

std::int64_t JsonValue::AsInt64(std::int64_t defaultValue) const {
  if (!impl_) return defaultValue;
  const json& v = impl_->value;
  switch (v.type()) {
    case json::value_t::number_integer: return v.get<std::int64_t>();
    case json::value_t::number_unsigned: {
      auto u = v.get<std::uint64_t>();
      return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ? defaultValue
                                                                                      : static_cast<std::int64_t>(u);
    }
    case json::value_t::number_float: {
      double d = v.get<double>();
      // 2^63 is exactly representable; anything at or past it does not fit.
      if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return defaultValue;
      return static_cast<std::int64_t>(d);
    }
    default: return defaultValue;
  }
}

int JsonValue::AsInt(int defaultValue) const {
  if (!IsNumber()) return defaultValue;
  // A sentinel outside int's range cannot be confused with a real value.
  constexpr std::int64_t kMissing = std::numeric_limits<std::int64_t>::min();
  std::int64_t v = AsInt64(kMissing);
  // The sentinel fails this test too, so a fraction or a number too big for 64 bits ends at the
  // default by the same path.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(v);
}

double JsonValue::AsFloat(double defaultValue) const {
  if (!impl_ || !impl_->value.is_number()) return defaultValue;
  // Integers beyond 2^53 may lose their last digits as a double.
  return impl_->value.get<double>();
}

bool JsonValue::AsBool(bool defaultValue) const {
  if (!impl_ || !impl_->value.is_boolean()) return defaultValue;
  return impl_->value.get<bool>();
}

std::string JsonValue::AsString(std::string_view defaultValue) const {
  if (!impl_ || !impl_->value.is_string()) return std::string(defaultValue);
  return impl_->value.get_ref<const std::string&>();
}

bool JsonValue::operator==(const JsonValue& other) const {
  if (!impl_ || !other.impl_) return !impl_ && !other.impl_;
  // nlohmann compares numbers by value across its number types, so 1 equals 1.0.
  return impl_->value == other.impl_->value;
}

}  // namespace bl
