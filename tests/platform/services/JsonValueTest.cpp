/*
 * Exercises a JSON value type through parsing, building, reading and printing. Text becomes a
 * value tree that prints back compactly, and failed parses or lookups give a "none" value, which
 * is distinct from JSON null. Typed getters return the caller's default when the stored type or
 * range does not fit, so lookups can be chained without checks. Refused edits log a warning and
 * leave the value as it was.
 */
#include "platform/services/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace bl {
namespace {

TEST(JsonValue, ArrayOfThreeZerosPrintsWithoutBlanks) {
  JsonValue a = JsonValue::MakeArray();
  for (int i = 0; i < 3; ++i) a.Append(0);
  EXPECT_EQ(a.Print(), "[0,0,0]");
  EXPECT_EQ(a.Count(), 3);
  EXPECT_EQ(JsonValue::Parse(" [ 0 , 0 ,\n 0 ] ").Print(), "[0,0,0]");
  EXPECT_EQ(JsonValue::Parse("[0,0,0]"), a);
}

TEST(JsonValue, ParseThenPrintIsCompact) {
  struct Case {
    const char* text;
    const char* printed;
    JsonValue::Type type;
  };
  // Object members print in key order, not input order: b before a in the text comes out as a
  // before b.
  const Case cases[] = {
      {"null", "null", JsonValue::Type::Null},
      {" true ", "true", JsonValue::Type::Bool},
      {"-3", "-3", JsonValue::Type::Int},
      {"1.5", "1.5", JsonValue::Type::Float},
      {R"("a\"b\\c\n")", R"("a\"b\\c\n")", JsonValue::Type::String},
      {R"( { "b" : [ 1 , { } ] , "a" : "x" } )", R"({"a":"x","b":[1,{}]})", JsonValue::Type::Object},
      {"[]", "[]", JsonValue::Type::Array},
  };
  for (const Case& c : cases) {
    JsonValue v = JsonValue::Parse(c.text);
    EXPECT_TRUE(v.IsValid()) << c.text;
    EXPECT_EQ(v.GetType(), c.type) << c.text;
    EXPECT_EQ(v.Print(), c.printed) << c.text;
  }
}

TEST(JsonValue, BadTextGivesNoneAndOneLogLine) {
  // The brackets balance, so this text is well formed and only its nesting depth can make it fail.
  // It must end in an ordinary parse error, not exhaust the stack.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string cases[] = {"", "[0,0", R"({"a":})", "nul", "[1,2]x", "{'a':1}", "[1,]", "\"\xFF\"", deep};
  for (const std::string& text : cases) {
    LogCapture log;
    JsonValue v = JsonValue::Parse(text, "levels.json");
    EXPECT_FALSE(v.IsValid()) << text.substr(0, 20);
    EXPECT_EQ(v.GetType(), JsonValue::Type::None);
    EXPECT_EQ(v.Print(), "");
    ASSERT_EQ(log.Lines().size(), 1u) << text.substr(0, 20);
    EXPECT_EQ(log.Lines()[0].tag, "JSON");
    EXPECT_NE(log.Lines()[0].message.find("levels.json"), std::string::npos) << log.Lines()[0].message;
  }
}

TEST(JsonValue, ParseErrorNamesWhereItWent) {
  LogCapture log;
  JsonValue::Parse("{\n  \"a\": 1,\n  \"b\": ?\n}");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].message.find("line 3"), std::string::npos) << log.Lines()[0].message;
}

TEST(JsonValue, IndexingOutOfRangeOrOnNonArraysGivesNone) {
  JsonValue a = JsonValue::Parse("[10,20,30]");
  EXPECT_EQ(a[0].AsInt(-1), 10);
  EXPECT_EQ(a[2].AsInt(-1), 30);
  EXPECT_FALSE(a[3].IsValid());
  EXPECT_FALSE(a[-1].IsValid());
  EXPECT_FALSE(a[3][0].IsValid()) << "none indexes to none";
  EXPECT_FALSE(JsonValue::Parse("5")[0].IsValid());
  // An integer index applies to arrays only; it is not turned into the member name "0".
  EXPECT_FALSE(JsonValue::Parse(R"({"0":1})")[0].IsValid());
  EXPECT_EQ(JsonValue().Count(), 0);
  EXPECT_EQ(JsonValue(7).Count(), 0);
  EXPECT_EQ(JsonValue::Parse(R"({"a":1,"b":2})").Count(), 2);
}

TEST(JsonValue, AppendTakesEachKindAndNests) {
  JsonValue inner = JsonValue::MakeArray();
  inner.Append(3);
  JsonValue a;  // none becomes an array on the first Append
  a.Append(1);
  a.Append("two");
  a.Append(std::string("three"));
  a.Append(true);
  a.Append(inner);
  a.Append(JsonValue::Null());
  EXPECT_EQ(a.Print(), R"([1,"two","three",true,[3],null])");
  // The array is copied as it was before the append. The outer array grows to seven elements while
  // the nested one keeps six, so no cycle forms.
  a.Append(a);
  EXPECT_EQ(a.Count(), 7);
  EXPECT_EQ(a[6].Print(), R"([1,"two","three",true,[3],null])");
}

TEST(JsonValue, AppendAndSetRefuseTheWrongTarget) {
  LogCapture log;
  JsonValue number = 5;
  number.Append(1);
  number.Set("k", 1);
  JsonValue array = JsonValue::MakeArray();
  array.Set("k", 1);
  array.Append(JsonValue());
  EXPECT_EQ(number.Print(), "5");
  EXPECT_EQ(array.Print(), "[]");
  // One warning for each refusal: Append and Set on the number, Set with a key on the array, and
  // appending a none value.
  EXPECT_EQ(log.Count("", LogLevel::Warning), 4);
}

TEST(JsonValue, CopiesAreIndependent) {
  JsonValue a = JsonValue::Parse(R"({"list":[1]})");
  // Each copy is edited in its own way, and the original must still print its first content.
  JsonValue b = a;
  b.Set("extra", "x");
  JsonValue c;
  c = a;
  c.Remove("list");
  EXPECT_EQ(a.Print(), R"({"list":[1]})");
  EXPECT_EQ(b.Print(), R"({"extra":"x","list":[1]})");
  EXPECT_EQ(c.Print(), "{}");
  JsonValue moved = std::move(b);
  EXPECT_TRUE(moved.Has("extra"));
}

TEST(JsonValue, TypedGettersTakeOnlyTheirTypes) {
  JsonValue v = JsonValue::Parse(
      R"({"i":42,"neg":-7,"f":2.0,"half":2.5,"big":1e20,"huge":3000000000,"s":"12","b":true,"n":null})");
  EXPECT_EQ(v["i"].AsInt(-1), 42);
  EXPECT_EQ(v["neg"].AsInt(-1), -7);
  EXPECT_EQ(v["f"].AsInt(-1), 2) << "an integral float is an int";
  EXPECT_EQ(v["half"].AsInt(-1), -1);
  // 1e20 is integral but far outside int's range, so the default comes back, not a wrapped or
  // clamped number.
  EXPECT_EQ(v["big"].AsInt(-1), -1);
  EXPECT_EQ(v["huge"].AsInt(-1), -1) << "past int's range";
  // 3000000000 is above int's maximum of 2147483647 but fits in 64 bits.
  EXPECT_EQ(v["huge"].AsInt64(-1), 3000000000);
  EXPECT_EQ(v["s"].AsInt(-1), -1) << "no string to number conversion";
  EXPECT_EQ(v["b"].AsInt(-1), -1);
  EXPECT_EQ(v["i"].AsFloat(-1), 42.0);
  EXPECT_EQ(v["half"].AsFloat(-1), 2.5);
  EXPECT_EQ(v["s"].AsString("d"), "12");
  EXPECT_EQ(v["i"].AsString("d"), "d");
  EXPECT_TRUE(v["b"].AsBool(false));
  EXPECT_FALSE(v["i"].AsBool(false)) << "1 is not true";
  // A stored null is a valid value, unlike a missing member, yet typed getters still give the
  // default for it.
  EXPECT_TRUE(v["n"].IsValid());
  EXPECT_TRUE(v["n"].IsNull());
  EXPECT_EQ(v["n"].AsInt(5), 5);
  EXPECT_FALSE(v["missing"].IsValid());
  EXPECT_EQ(v["missing"].AsString("d"), "d");
  EXPECT_EQ(JsonValue().AsBool(true), true);
}

TEST(JsonValue, ObjectMembers) {
  JsonValue o;
  o.Set("coins", 10);
  o.Set("name", "gunner");
  // Setting an existing key replaces its value, so Keys lists coins once.
  o.Set("coins", 11);
  EXPECT_TRUE(o.IsObject());
  EXPECT_TRUE(o.Has("coins"));
  EXPECT_FALSE(o.Has("skin"));
  EXPECT_EQ(o.Get("coins").AsInt(), 11);
  EXPECT_EQ(o["name"].AsString(), "gunner");
  EXPECT_EQ(o.Keys(), (std::vector<std::string>{"coins", "name"}));
  EXPECT_TRUE(o.Remove("coins"));
  EXPECT_FALSE(o.Remove("coins"));
  EXPECT_EQ(o.Print(), R"({"name":"gunner"})");
  EXPECT_FALSE(JsonValue::MakeArray().Has("x"));
}

TEST(JsonValue, StringsRoundTripThroughText) {
  // The zero byte is added as a char because a string built from a literal would stop there. The
  // last three bytes are one UTF-8 character.
  const std::string tricky = std::string("quote\" backslash\\ newline\n tab\t ctrl\x01 nul") + '\0' + "end \xE2\x98\x85";
  JsonValue a;
  a.Append(tricky);
  std::string text = a.Print();
  // A raw newline inside a string is not valid JSON, so it must be printed as an escape.
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(JsonValue::Parse(text)[0].AsString(), tricky);
}

TEST(JsonValue, InvalidUtf8AndNonFiniteNumbersPrintWithoutThrowing) {
  LogCapture log;
  JsonValue a;
  a.Append(std::string("bad \xC3\x28 bytes"));
  a.Append(std::nan(""));
  std::string text = a.Print();
  // Byte C3 opens a two-byte sequence, but 28 is a plain "(" and cannot continue it. Only C3 is
  // replaced, by U+FFFD (EF BF BD), and the bracket stays. NaN has no JSON form and prints as
  // null.
  EXPECT_EQ(text, "[\"bad \xEF\xBF\xBD( bytes\",null]");
  EXPECT_TRUE(JsonValue::Parse(text).IsValid());
}

}  // namespace
}  // namespace bl
