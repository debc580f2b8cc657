// A NUL byte anywhere in JSON text is refused, naming where it is: the parser underneath stops at
// one as at the end of the text, so a file would otherwise pass cut short, or with any junk after.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/services/Json.h"

namespace bl {
namespace {

using namespace std::string_literals;

TEST(JsonNul, AnywhereIsRefusedNamingItsByteOffsetLineAndColumn) {
  struct Case {
    std::string text;
    std::string where;
  };
  const Case cases[] = {
      {"{\"levels\": []}\0"s, "byte offset 14 (line 1, column 15)"},
      {"{\"levels\": []}\0{\"anything\": \"at all\"}"s, "byte offset 14 (line 1, column 15)"},
      {"{\n  \"a\": 1,\n  \0\"b\": 2\n}"s, "byte offset 14 (line 3, column 3)"},
      {"{\"name\": \"Gr\0unt\"}"s, "byte offset 12 (line 1, column 13)"},
      {"\0"s, "byte offset 0 (line 1, column 1)"},
      {"[1, 2]\n\n\0"s, "byte offset 8 (line 3, column 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    JsonValue::ParseError error;
    EXPECT_FALSE(JsonValue::Parse(c.text, "levels.json", &error).IsValid());
    EXPECT_EQ(error.problem, "a NUL byte at " + c.where + "; JSON text holds none");
    LogCapture log;
    EXPECT_FALSE(JsonValue::Parse(c.text, "levels.json").IsValid());
    EXPECT_EQ(log.Count("cannot parse levels.json: a NUL byte at " + c.where), 1);
  }
  // The escaped form is a character like any other.
  const JsonValue escaped = JsonValue::Parse(R"(["a\u0000b"])");
  ASSERT_TRUE(escaped.IsValid());
  EXPECT_EQ(escaped[0].AsString(), "a\0b"s);
}

}  // namespace
}  // namespace bl
