/*
 * Checks how Window keeps its size in a text file, and that Rumble returns false when there is
 * nothing to vibrate. SaveSize and LoadSize are static, so no window is opened here. The log is
 * checked along with the result, because a missing file and a broken one both return false and
 * differ only in what is logged.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/backend/Rumble.h"
#include "platform/backend/Window.h"
#include "platform/core/Log.h"

namespace bl {
namespace {

std::string TempFile(const std::string& name, const std::string& contents) {
  const std::string path = ::testing::TempDir() + "/" + name;
  // The stream is a temporary, closed at the end of this statement, so the contents are on file
  // before the path is used.
  std::ofstream(path) << contents;
  return path;
}

TEST(WindowSizeFile, RoundTrip) {
  const std::string path = ::testing::TempDir() + "/size_roundtrip.txt";
  ASSERT_TRUE(Window::SaveSize(path, 720, 1280));
  int w = 0, h = 0;
  ASSERT_TRUE(Window::LoadSize(path, w, h));
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 1280);
  std::remove(path.c_str());
}

TEST(WindowSizeFile, MissingFileIsQuietAndBrokenOnesAreLogged) {
  int w = 11, h = 22;
  {
    LogCapture log;
    EXPECT_FALSE(Window::LoadSize(::testing::TempDir() + "/no_such_size_file.txt", w, h));
    EXPECT_TRUE(log.Lines().empty());
  }
  for (const char* broken : {"", "garbage", "540", "540 x960", "540 960 7", "-5 900", "50 50", "99999 960", "\x01\x02"}) {
    // A fresh capture for each input keeps the count of 1 from including earlier cases.
    LogCapture log;
    const std::string path = TempFile("size_broken.txt", broken);
    EXPECT_FALSE(Window::LoadSize(path, w, h)) << "'" << broken << "'";
    EXPECT_EQ(log.Count("broken window size"), 1) << "'" << broken << "'";
    std::remove(path.c_str());
  }
  EXPECT_EQ(w, 11);  // untouched on failure
  EXPECT_EQ(h, 22);
  const std::string ok = TempFile("size_ok.txt", "  600\n1000\n");
  EXPECT_TRUE(Window::LoadSize(ok, w, h));
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 1000);
  std::remove(ok.c_str());
}

TEST(WindowSizeFile, UnwritablePathFails) {
  LogCapture log;
  EXPECT_FALSE(Window::SaveSize("/nonexistent-dir/size.txt", 540, 960));
  EXPECT_EQ(log.Count("cannot save the window size"), 1);
}

TEST(Rumble, DoesNothingWithoutAWindowOrController) { EXPECT_FALSE(Rumble(100, 1.f)); }

}  // namespace
}  // namespace bl
