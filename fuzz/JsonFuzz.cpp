// The JSON value: any bytes parse or are refused without a crash, and what parses prints to text
// that parses back to the same value (the save's arrays go through this round trip).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/services/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  bl::JsonValue::ParseError error;
  const bl::JsonValue value = bl::JsonValue::Parse(text, "fuzz.json", &error);
  if (!value.IsValid()) {
    fuzz::Require(!error.problem.empty(), "a refusal says why");
    return 0;
  }
  fuzz::Require(text.find('\0') == std::string_view::npos, "text with a NUL byte parsed");
  const std::string printed = value.Print();
  const bl::JsonValue again = bl::JsonValue::Parse(printed);
  fuzz::Require(again.IsValid() && again == value, "printed text does not parse back to the same value");
  fuzz::Require(bl::JsonValue::Parse(value.PrintPretty()) == value, "pretty text does not parse back");
  // The readers the game uses on saved arrays never fail on any element.
  for (int i = 0; i < value.Count(); ++i) {
    (void)value[i].AsTruncatedInt();
    (void)value[i].AsInt();
  }
  return 0;
}
