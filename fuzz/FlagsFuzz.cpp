// The flag parser: any argument list is understood or refused with a message, never a crash; what
// it accepts has no empty value and no flag twice.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/Options.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Arguments separated by NUL bytes, as the kernel hands them over.
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) args.emplace_back();
    else args.back() += static_cast<char>(data[i]);
  }
  if (size == 0) args.clear();
  const app::ParseResult r = app::ParseOptions(args);
  if (!r.error.empty()) return 0;
  const app::Options& o = r.options;
  std::set<std::string> seen;
  // A value never starts with "--" (that is a forgotten value), so those are the flags; a value
  // may start with one "-" (a folder named "-x", even "-h").
  for (const std::string& a : args) {
    fuzz::Require(!a.empty(), "an empty argument was accepted");
    if (a.rfind("--", 0) == 0) fuzz::Require(seen.insert(a).second, "a flag given twice was accepted");
  }
  // Two folders for the data (--check-data DIR and --data-dir DIR) are a repeat as well.
  const auto check = std::find(args.begin(), args.end(), "--check-data");
  const bool checkNamesDir = check != args.end() && check + 1 != args.end() && (check + 1)->rfind("-", 0) != 0;
  fuzz::Require(!(checkNamesDir && seen.count("--data-dir")), "two data folders were accepted");
  fuzz::Require(o.width == 0 || (o.width >= 64 && o.width <= app::kMaxWindowSide), "--width out of range");
  fuzz::Require(o.height == 0 || (o.height >= 64 && o.height <= app::kMaxWindowSide), "--height out of range");
  fuzz::Require(o.levels == -1 || o.autoplay, "--levels without --autoplay");
  return 0;
}
