#include "platform/services/Json.h"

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

// Follows the parser through the text: refuses a key given twice in one object, and knows where
// the parser is so that an error can say so. Its own stack, since the parser's depth alone cannot
// name array elements.
class Follower {
 public:
  struct Duplicate {  // thrown out of the parser to stop it at the second copy
    std::string key;
    std::string path;
  };

  bool Step(json::parse_event_t event, const json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start: frames_.push_back({true}); break;
      case json::parse_event_t::array_start: frames_.push_back({false}); break;
      case json::parse_event_t::key: {
        Frame& top = frames_.back();
        top.key = parsed.get<std::string>();
        if (!top.keys.insert(top.key).second) throw Duplicate{top.key, Path(frames_.size() - 1)};
        break;
      }
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        frames_.pop_back();
        ElementDone();
        break;
      case json::parse_event_t::value: ElementDone(); break;
    }
    return true;
  }

  // The path to the child being read in each of the outermost `count` containers.
  std::string Path(size_t count) const {
    std::string path;
    for (size_t i = 0; i < count && i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      if (!f.object) path += "[" + std::to_string(f.index) + "]";
      else path += (path.empty() ? "" : ".") + f.key;
    }
    return path;
  }
  std::string Path() const { return Path(frames_.size()); }

 private:
  struct Frame {
    bool object;
    std::unordered_set<std::string> keys{};
    std::string key{};
    size_t index = 0;
  };
  void ElementDone() {
    if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
  }
  std::vector<Frame> frames_;
};

// Keys come from the text, which may be hostile: a megabyte-long key must not become the message.
std::string Quoted(std::string_view text) {
  constexpr size_t kShown = 60;
  return "\"" + std::string(text.substr(0, kShown)) + (text.size() > kShown ? "...\"" : "\"");
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the id helps nobody.
std::string WithoutId(std::string_view what) {
  if (!what.empty() && what.front() == '[') {
    if (size_t close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
  }
  return std::string(what);
}

std::string Dump(const json& value, int indent) {
  try {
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
  if (size_t at = FindExcessiveNesting(text); at != std::string_view::npos) {
    failure.problem = "nested deeper than " + std::to_string(kMaxDepth) + " at byte " + std::to_string(at);
  } else {
    Follower follower;
    try {
      json value = json::parse(text.begin(), text.end(), [&follower](int, json::parse_event_t event, json& parsed) {
        return follower.Step(event, parsed);
      });
      return JsonValue(std::make_unique<Impl>(Impl{std::move(value)}));
    } catch (const Follower::Duplicate& d) {
      failure.problem = "duplicate key " + Quoted(d.key);
      failure.path = d.path;
    } catch (const std::exception& e) {
      // e.what() names the line, column and what was expected.
      failure.problem = WithoutId(e.what());
      failure.path = follower.Path();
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
  for (auto it = impl_->value.begin(); it != impl_->value.end(); ++it) keys.push_back(it.key());
  return keys;
}

void JsonValue::Append(const JsonValue& element) {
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
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(v);
}

double JsonValue::AsFloat(double defaultValue) const {
  if (!impl_ || !impl_->value.is_number()) return defaultValue;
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
  return impl_->value == other.impl_->value;
}

}  // namespace bl
