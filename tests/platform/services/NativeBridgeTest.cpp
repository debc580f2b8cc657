// The desktop native bridge: the vibrator reached the way the phone's is, and bad calls.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/services/NativeBridge.h"

namespace bl {
namespace {

// Each test installs its own desktop bridge as the one NativeBridge::Get() returns. Tests make
// calls through Get(), then read them back from two places: bridge->calls() holds what was asked,
// and rumbles holds what reached the callback.
class NativeBridgeTest : public ::testing::Test {
 protected:
  NativeBridgeTest() {
    bridge->SetRumble([this](int ms, float strength) { rumbles.push_back({ms, strength}); });
    NativeBridge::Install(bridge);
  }
  // The callback captures this and writes to rumbles, so the bridge is uninstalled here, in the
  // destructor body, while the members still exist.
  ~NativeBridgeTest() override { NativeBridge::Install(nullptr); }
  // The start-up sequence of a vibration service.
  JavaObject Vibrator() {
    // Makes exactly three recorded calls, in the order FindClass, GetStaticObjectField,
    // CallObjectMethod. The tests index and count calls() on that basis.
    NativeBridge& b = NativeBridge::Get();
    const JavaClass host = b.FindClass(kHostActivityClass);
    const JavaObject activity = b.GetStaticObjectField(host, "currentActivity");
    const JavaValue args[] = {std::string("vibrator")};
    return b.CallObjectMethod(activity, "getSystemService", args);
  }
  std::shared_ptr<DesktopNativeBridge> bridge = std::make_shared<DesktopNativeBridge>();
  std::vector<std::pair<int, float>> rumbles;
};

TEST_F(NativeBridgeTest, TheVibratorIsFoundThroughTheActivity) {
  const JavaObject v = Vibrator();
  EXPECT_EQ(v, DesktopNativeBridge::kVibrator);
  ASSERT_EQ(bridge->calls().size(), 3u);
  EXPECT_EQ(bridge->calls()[0].kind, "FindClass");
  EXPECT_EQ(bridge->calls()[1].name, "currentActivity");
  EXPECT_EQ(bridge->calls()[2].target, DesktopNativeBridge::kActivity);
  EXPECT_EQ(std::get<std::string>(bridge->calls()[2].args.at(0)), "vibrator");
  EXPECT_EQ(NativeBridge::Get().FindClass(kHostActivityClass),
            NativeBridge::Get().FindClass(kHostActivityClass))
      << "a class has one handle";
}

TEST_F(NativeBridgeTest, VibrateCallsRumbleAndAreRecorded) {
  const JavaObject v = Vibrator();
  // Drops the three look-up calls, so calls()[i] below lines up with cases[i].
  bridge->ClearCalls();
  struct Case {
    const char* what;
    std::vector<JavaValue> args;
    // A value below zero means no rumble is expected.
    int expectedMs;
  };
  // For a pattern only the "on" entries, at odd positions, add up: {0, 100, 50, 200} gives 100 +
  // 200 = 300, and {10, 40} gives 40.
  const Case cases[] = {
      {"milliseconds", {int64_t{300}}, 300},
      {"pattern of off/on times", {std::vector<int64_t>{0, 100, 50, 200}, int32_t{-1}}, 300},
      {"pattern that repeats (played once)", {std::vector<int64_t>{10, 40}, int32_t{0}}, 40},
      {"no arguments", {}, 250},
      {"negative time", {int64_t{-5}}, -1},
  };
  for (const Case& c : cases) {
    rumbles.clear();
    NativeBridge::Get().CallVoidMethod(v, "vibrate", c.args);
    if (c.expectedMs < 0) {
      EXPECT_TRUE(rumbles.empty()) << c.what;
    } else {
      ASSERT_EQ(rumbles.size(), 1u) << c.what;
      EXPECT_EQ(rumbles[0].first, c.expectedMs) << c.what;
      EXPECT_EQ(rumbles[0].second, 1.f);
    }
  }
  rumbles.clear();
  NativeBridge::Get().CallVoidMethod(v, "cancel", {});
  ASSERT_EQ(rumbles.size(), 1u);
  EXPECT_EQ(rumbles[0].first, 0) << "cancel stops the rumble";
  // Five cases plus cancel. The negative time is recorded too, although it caused no rumble.
  ASSERT_EQ(bridge->calls().size(), 6u);
  EXPECT_EQ(std::get<int64_t>(bridge->calls()[0].args.at(0)), 300);
  EXPECT_EQ(std::get<std::vector<int64_t>>(bridge->calls()[1].args.at(0)).size(), 4u);
}

TEST_F(NativeBridgeTest, TheBrowserGetsTheSameDurationsAndPatternsInItsOwnForm) {
  std::vector<std::vector<int64_t>> felt;
  bridge->SetVibrate([&felt](const std::vector<int64_t>& onOff) { felt.push_back(onOff); });
  const JavaObject v = Vibrator();
  struct Case {
    const char* what;
    std::vector<JavaValue> args;
    std::vector<int64_t> browser;  // empty: nothing asked of it
  };
  const Case cases[] = {
      {"milliseconds", {int64_t{300}}, {300}},
      {"a pattern starts with its off time", {std::vector<int64_t>{0, 100, 50, 200}, int32_t{-1}}, {0, 0, 100, 50, 200}},
      {"a wait first", {std::vector<int64_t>{30, 40}, int32_t{-1}}, {0, 30, 40}},
      {"no arguments", {}, {250}},
      {"negative time", {int64_t{-5}}, {}},
  };
  for (const Case& c : cases) {
    felt.clear();
    NativeBridge::Get().CallVoidMethod(v, "vibrate", c.args);
    if (c.browser.empty()) {
      EXPECT_TRUE(felt.empty()) << c.what;
    } else {
      ASSERT_EQ(felt.size(), 1u) << c.what;
      EXPECT_EQ(felt[0], c.browser) << c.what;
    }
  }
  felt.clear();
  NativeBridge::Get().CallVoidMethod(v, "cancel", {});
  EXPECT_EQ(felt, (std::vector<std::vector<int64_t>>{{0}})) << "cancel: vibrate(0) stops the browser's";
}

TEST_F(NativeBridgeTest, UnknownThingsGiveNullHandlesAndOneLineEach) {
  LogCapture log;
  NativeBridge& b = NativeBridge::Get();
  // Seven bad calls a round make 21 in three rounds, yet 7 warnings are expected. Finding "x/Y"
  // adds none; only asking it for a field does.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(b.FindClass(""));
    EXPECT_FALSE(b.GetStaticObjectField(JavaClass{}, "currentActivity"));
    EXPECT_FALSE(b.GetStaticObjectField(b.FindClass("x/Y"), "battery"));
    const JavaValue args[] = {std::string("camera")};
    EXPECT_FALSE(b.CallObjectMethod(DesktopNativeBridge::kActivity, "getSystemService", args));
    b.CallVoidMethod(JavaObject{}, "vibrate", {});
    b.CallVoidMethod(DesktopNativeBridge::kVibrator, "buzz", {});
    // An int32_t is the wrong type here: a time in milliseconds is passed as int64_t.
    const JavaValue wrong[] = {int32_t{3}};
    b.CallVoidMethod(DesktopNativeBridge::kVibrator, "vibrate", wrong);
  }
  EXPECT_EQ(log.Count("", LogLevel::Warning), 7) << "one line per kind of mistake, not per call";
  EXPECT_TRUE(rumbles.empty());
}

TEST_F(NativeBridgeTest, WithoutARumbleCallbackVibratingIsHarmless) {
  auto plain = std::make_shared<DesktopNativeBridge>();
  NativeBridge::Install(plain);
  const JavaObject v = Vibrator();
  const JavaValue ms[] = {int64_t{100}};
  NativeBridge::Get().CallVoidMethod(v, "vibrate", ms);
  // Three look-up calls and one vibrate, recorded even with no callback set.
  EXPECT_EQ(plain->calls().size(), 4u);
  NativeBridge::Install(nullptr);
  // The local plain still keeps the old bridge alive, so a new bridge cannot happen to reuse its
  // address.
  EXPECT_NE(&NativeBridge::Get(), plain.get()) << "null installs a fresh desktop bridge";
}

}  // namespace
}  // namespace bl
