/*
 * Checks how JSON parsing reports text it refuses: a problem message plus a path to the place in
 * the document. When the caller passes an error struct the details go there and the log stays
 * empty; otherwise one log line carries the document name, problem and path. Repeated keys are
 * refused only within one object.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/services/Json.h"

namespace bl {
namespace {

TEST(JsonDuplicateKeys, AreRefusedNamingTheKeyAndWhereItIs) {
  struct Case {
    std::string text, key, path;
  };
  // The path names the object holding the repeated key, not the key itself, so a repeat in the
  // root object gives an empty path.
  const Case cases[] = {
      {R"({"a": 1, "a": 2})", "a", ""},
      {R"({"monsterCount": "six", "monsterCount": 6})", "monsterCount", ""},
      {R"({"levels": [{"x": 1}, {"y": [1, {"z": 0}], "y": 2}]})", "y", "levels[1]"},
      // Indices count containers and scalars alike.
      {R"({"l": [[1, 2], 3, {"k": {"d": 1, "d": 1}}]})", "d", "l[2].k"},
      {R"([{"k": 1}, {"k": 1, "k": 1}])", "k", "[1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JsonValue::ParseError error;
    LogCapture log;
    EXPECT_FALSE(JsonValue::Parse(c.text, "f.json", &error).IsValid());
    EXPECT_EQ(error.problem, "duplicate key \"" + c.key + "\"");
    EXPECT_EQ(error.path, c.path);
    EXPECT_TRUE(log.Lines().empty()) << "with an error to fill, nothing is logged";
  }
  LogCapture log;
  EXPECT_FALSE(JsonValue::Parse(R"({"a": {"b": 1, "b": 2}})", "levels.json").IsValid());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].message.find("levels.json: duplicate key \"b\" (in a)"), std::string::npos)
      << log.Lines()[0].message;
}

TEST(JsonDuplicateKeys, SameKeyInDifferentObjectsIsFine) {
  const JsonValue v = JsonValue::Parse(R"({"a": {"a": {"a": 1}}, "b": [{"a": 1}, {"a": 2}], "c": {"b": 0}})");
  ASSERT_TRUE(v.IsValid());
  EXPECT_EQ(v["b"][1]["a"].AsInt(), 2);
}

TEST(JsonParseError, SyntaxErrorsSayWhereInTheDocument) {
  JsonValue::ParseError error;
  // The bare word six is the syntax error. Here the path does include the key whose value failed.
  EXPECT_FALSE(JsonValue::Parse("{\"levels\": [{}, {\"count\": six}]}", "", &error).IsValid());
  EXPECT_EQ(error.path, "levels[1].count");
  EXPECT_NE(error.problem.find("line 1"), std::string::npos) << error.problem;
  EXPECT_EQ(error.problem.find("json.exception"), std::string::npos) << error.problem;

  // A hostile key is clipped, not echoed whole.
  const std::string key(10000, 'k');
  // The key is 10000 characters long, so a message under 100 shows that it was cut.
  EXPECT_FALSE(JsonValue::Parse("{\"" + key + "\": 1, \"" + key + "\": 2}", "", &error).IsValid());
  EXPECT_LT(error.problem.size(), 100u);
}

}  // namespace
}  // namespace bl
