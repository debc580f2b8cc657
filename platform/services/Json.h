#pragma once
// A JSON value (a copyable value type). A value is either a real JSON value (null, bool, number,
// string, array, object) or "none": what a failed parse, a missing member or an out-of-range index
// gives. None is not JSON null: IsValid() is false only for none.
//
// Nothing here throws: bad text logs one line (tag "JSON") naming the problem and gives none;
// getters take the default to return when the value is missing or of another type. A key given
// twice in one object is bad text: with last-one-wins a typo'd first copy would pass unseen.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace bl {

class JsonValue {
 public:
  enum class Type { None, Null, Bool, Int, Float, String, Array, Object };

  // Why a parse gave none.
  struct ParseError {
    std::string problem;  // e.g. duplicate key "monsterCount"; syntax errors give line and column
    std::string path;     // where, from the root ("levels[0]"); empty at the top level
  };

  // None.
  JsonValue() noexcept;
  // Implicit so that Append(3), Append("x") and Set("k", true) read naturally.
  JsonValue(int value);
  JsonValue(std::int64_t value);
  JsonValue(double value);
  JsonValue(std::string_view value);
  JsonValue(const std::string& value) : JsonValue(std::string_view(value)) {}
  JsonValue(const char* value) : JsonValue(std::string_view(value ? value : "")) {}
  // A template so that a stray pointer does not silently become a bool.
  template <class T>
    requires std::is_same_v<T, bool>
  JsonValue(T value) : JsonValue(BoolTag{}, value) {}

  JsonValue(const JsonValue& other);
  JsonValue(JsonValue&& other) noexcept;  // leaves `other` none
  JsonValue& operator=(const JsonValue& other);
  JsonValue& operator=(JsonValue&& other) noexcept;
  ~JsonValue();

  // Parses `text` (strict JSON, nesting up to 512 deep, no key twice in an object, no NUL byte
  // anywhere: the error names its byte offset). On failure
  // `error`, when given, receives the reason and nothing is logged; otherwise one line naming
  // `sourceName` (a file name) is logged.
  static JsonValue Parse(std::string_view text, std::string_view sourceName = {}, ParseError* error = nullptr);
  static JsonValue Null();
  static JsonValue MakeArray();
  static JsonValue MakeObject();

  bool IsValid() const { return impl_ != nullptr; }
  Type GetType() const;
  bool IsNull() const { return GetType() == Type::Null; }
  bool IsBool() const { return GetType() == Type::Bool; }
  bool IsNumber() const { return GetType() == Type::Int || GetType() == Type::Float; }
  bool IsString() const { return GetType() == Type::String; }
  bool IsArray() const { return GetType() == Type::Array; }
  bool IsObject() const { return GetType() == Type::Object; }

  // Compact text without blanks ("[0,0,0]"); empty for none. Invalid UTF-8 inside strings is
  // replaced by U+FFFD rather than failing.
  std::string Print() const;
  // Indented by two spaces, for files people read.
  std::string PrintPretty() const;

  // Elements of an array, members of an object; 0 for anything else.
  int Count() const;
  // A copy of element `index`; none if this is not an array or the index is out of range.
  JsonValue operator[](int index) const;
  // A copy of member `key`; none if this is not an object or has no such member.
  JsonValue operator[](std::string_view key) const { return Get(key); }
  JsonValue Get(std::string_view key) const;
  bool Has(std::string_view key) const;
  std::vector<std::string> Keys() const;

  // Appends to an array (a none value becomes an array first). Appending to anything else logs
  // one line and does nothing; so does appending none.
  void Append(const JsonValue& element);
  // Sets an object member (a none value becomes an object first). Same refusals as Append.
  void Set(std::string_view key, const JsonValue& member);
  // True if the member existed.
  bool Remove(std::string_view key);
  // Replaces element `index` of an array; `index` == Count() appends (a none value becomes an
  // array first, so Set(0, x) on none gives [x]). Anything else is refused with one log line and
  // false: a negative index, one past the end, a none element, a value that is not an array.
  bool Set(int index, const JsonValue& element);
  // The same, but an index past the end grows the array first, the new places holding
  // `padding` (a saved list shorter than the game's buttons is padded with zeros this way).
  // Indices from kMaxGrowIndex up are refused.
  bool Set(int index, const JsonValue& element, const JsonValue& padding);
  static constexpr int kMaxGrowIndex = 1 << 20;

  // Typed reads. AsInt takes integers and floats with an integral value within int's range;
  // AsFloat takes any number.
  int AsInt(int defaultValue = 0) const;
  std::int64_t AsInt64(std::int64_t defaultValue = 0) const;
  double AsFloat(double defaultValue = 0.0) const;
  bool AsBool(bool defaultValue = false) const;
  // Any number cut to an integer: the fraction dropped toward zero (1.9 -> 1, -1.5 -> -1),
  // numbers beyond int's range held at its ends. Non-numbers give the default.
  int AsTruncatedInt(int defaultValue = 0) const;
  std::string AsString(std::string_view defaultValue = {}) const;

  // Deep equality; none equals only none.
  bool operator==(const JsonValue& other) const;

  struct Impl;  // internal (the nlohmann value)

 private:
  struct BoolTag {};
  JsonValue(BoolTag, bool value);
  explicit JsonValue(std::unique_ptr<Impl> impl) noexcept;
  std::unique_ptr<Impl> impl_;  // null means none
};

}  // namespace bl
