// Setting array elements (in range, appending, padded growth, refusals) and cutting numbers to
// integers.
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/Log.h"
#include "platform/services/Json.h"

namespace bl {
namespace {

TEST(JsonArraySet, ReplacesAppendsAndGrowsOnlyWithPadding) {
  JsonValue a = JsonValue::Parse("[0,0,0]");
  EXPECT_TRUE(a.Set(1, 1));
  EXPECT_EQ(a.Print(), "[0,1,0]");
  EXPECT_TRUE(a.Set(3, 5));  // one past the end appends
  EXPECT_EQ(a.Print(), "[0,1,0,5]");
  EXPECT_TRUE(a.Set(6, 2, 0));  // a short saved list padded with zeros
  EXPECT_EQ(a.Print(), "[0,1,0,5,0,0,2]");
  JsonValue none;
  EXPECT_TRUE(none.Set(0, "x"));
  EXPECT_EQ(none.Print(), "[\"x\"]");
  // The array itself as the element.
  JsonValue self = JsonValue::Parse("[1,2]");
  EXPECT_TRUE(self.Set(0, self));
  EXPECT_EQ(self.Print(), "[[1,2],2]");
}

TEST(JsonArraySet, RefusalsLogAndChangeNothing) {
  LogCapture log;
  JsonValue a = JsonValue::Parse("[7]");
  JsonValue object = JsonValue::Parse("{\"k\":1}");
  EXPECT_FALSE(a.Set(-1, 1));
  EXPECT_FALSE(a.Set(2, 1)) << "past the end without padding";
  EXPECT_FALSE(a.Set(0, JsonValue()));
  EXPECT_FALSE(a.Set(JsonValue::kMaxGrowIndex, 1, 0));
  EXPECT_FALSE(object.Set(0, 1));
  EXPECT_EQ(a.Print(), "[7]");
  EXPECT_EQ(object.Print(), "{\"k\":1}");
  EXPECT_EQ(log.Count("cannot set element"), 5);
}

TEST(JsonTruncatedInt, CutsTowardZeroAndHoldsAtTheEnds) {
  struct Case {
    const char* text;
    int expected;
  };
  const Case cases[] = {{"1.5", 1},        {"1.9999", 1},  {"-1.5", -1},      {"-0.2", 0},
                        {"42", 42},        {"1e300", std::numeric_limits<int>::max()},
                        {"-1e300", std::numeric_limits<int>::min()},
                        {"18446744073709551615", std::numeric_limits<int>::max()},
                        {"-9223372036854775808", std::numeric_limits<int>::min()},
                        {"\"3\"", -7},     {"true", -7},   {"null", -7}};
  for (const Case& c : cases) EXPECT_EQ(JsonValue::Parse(c.text).AsTruncatedInt(-7), c.expected) << c.text;
  EXPECT_EQ(JsonValue().AsTruncatedInt(-7), -7);
  // The strict read still refuses a fraction.
  EXPECT_EQ(JsonValue::Parse("1.5").AsInt(-7), -7);
}

}  // namespace
}  // namespace bl
