#pragma once
// Shared by the fuzz targets: a failed check aborts, so libFuzzer keeps the input that broke it.
#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"

namespace fuzz {

inline void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// Bad input logs lines by design; a million of them only slow the run down.
inline void QuietLog() {
  static const bool once = [] {
    bl::Log::SetSink([](const bl::LogLine&) {});
    return true;
  }();
  (void)once;
}

}  // namespace fuzz
