// The vibration service: the vibrator reached through the native bridge, the log lines, the
// switch, and the calls the phone would throw on.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/feedback/Mox_Vibration.h"
#include "platform/core/Log.h"
#include "platform/services/NativeBridge.h"

namespace {

class VibrationTest : public ::testing::Test {
 protected:
  // The handles and the switch are static and outlive a test. The new bridge goes in first, then
  // the handles made from an earlier one are dropped, then the switch is turned on.
  VibrationTest() {
    bl::NativeBridge::Install(bridge);
    Mox_Vibration::ResetBridge();
    Mox_Vibration::SetLoadSetting(true);
  }
  // Undoes the same static state, so that no later test reaches the vibrator through this
  // fixture's bridge or starts with the switch off.
  ~VibrationTest() override {
    bl::NativeBridge::Install(nullptr);
    Mox_Vibration::ResetBridge();
    Mox_Vibration::SetLoadSetting(true);
  }
  // The calls made on the vibrator object, "name(args)" with longs as plain numbers.
  std::vector<std::string> VibratorCalls() const {
    std::vector<std::string> out;
    for (const auto& call : bridge->calls()) {
      // The bridge also records the lookups that lead to the vibrator; those are left out here.
      if (call.target != bl::DesktopNativeBridge::kVibrator) continue;
      std::string text = call.name + "(";
      for (size_t i = 0; i < call.args.size(); ++i) {
        if (i) text += ",";
        if (auto* l = std::get_if<int64_t>(&call.args[i])) text += std::to_string(*l);
        // The "i" marks a 32-bit argument. Native calls are matched by argument type, so a
        // duration sent as an int or a repeat index sent as a long would show up as a different
        // text.
        if (auto* n = std::get_if<int32_t>(&call.args[i])) text += std::to_string(*n) + "i";
        if (auto* p = std::get_if<std::vector<int64_t>>(&call.args[i])) {
          text += "[";
          for (size_t k = 0; k < p->size(); ++k) text += (k ? " " : "") + std::to_string((*p)[k]);
          text += "]";
        }
      }
      out.push_back(text + ")");
    }
    return out;
  }

  std::shared_ptr<bl::DesktopNativeBridge> bridge = std::make_shared<bl::DesktopNativeBridge>();
  bl::LogCapture log;
};

// The first call makes three lookups and then vibrates; the second finds the handles ready and
// adds a single call, which gives 5 in all.
TEST_F(VibrationTest, TheVibratorIsReachedOnceThroughTheActivity) {
  Mox_Vibration::Vibrate(300);
  Mox_Vibration::Vibrate(120);
  ASSERT_GE(bridge->calls().size(), 3u);
  EXPECT_EQ(bridge->calls()[0].kind, "FindClass");
  EXPECT_EQ(bridge->calls()[0].name, bl::kHostActivityClass);
  EXPECT_EQ(bridge->calls()[1].name, "currentActivity");
  EXPECT_EQ(bridge->calls()[2].name, "getSystemService");
  EXPECT_EQ(std::get<std::string>(bridge->calls()[2].args.at(0)), "vibrator");
  EXPECT_EQ(Mox_Vibration::vibrator, bl::DesktopNativeBridge::kVibrator);
  EXPECT_EQ(bridge->calls().size(), 5u) << "the handles are made once";
  EXPECT_EQ(VibratorCalls(), (std::vector<std::string>{"vibrate(300)", "vibrate(120)"}));
  EXPECT_EQ(log.Count("Vibrate for 300 ms!!"), 1);
}

// The second argument is the index to repeat from, and -1 means play once. For four entries 3 is
// the last valid index, so both calls must pass unchanged.
TEST_F(VibrationTest, PatternsPassThroughAndTheBareCallIsAShortPulse) {
  const int64_t pattern[] = {0, 100, 50, 200};
  Mox_Vibration::Vibrate(pattern, -1);
  Mox_Vibration::Vibrate(pattern, 3);
  Mox_Vibration::Vibrate();
  EXPECT_EQ(VibratorCalls(),
            (std::vector<std::string>{"vibrate([0 100 50 200],-1i)", "vibrate([0 100 50 200],3i)",
                                      "vibrate(" + std::to_string(Mox_Vibration::kDefaultPulseMs) + ")"}));
  EXPECT_EQ(log.Count("Vibrate in -1 times!!"), 1);
  EXPECT_EQ(log.Count("Vibrate in 3 times!!"), 1);
}

// Android throws on these arguments, so they must stop before the bridge. With two entries the
// repeat index may run from -1 to 1, which puts 2 and -2 just outside. Each of the six calls
// leaves one warning and none of the usual "Vibrate" lines.
TEST_F(VibrationTest, CallsThePhoneWouldRefuseAreLoggedAndDropped) {
  const int64_t pattern[] = {0, 100};
  const int64_t negative[] = {0, -5};
  Mox_Vibration::Vibrate(0);
  Mox_Vibration::Vibrate(-20);
  Mox_Vibration::Vibrate(pattern, 2);
  Mox_Vibration::Vibrate(pattern, -2);
  Mox_Vibration::Vibrate(std::span<const int64_t>(), -1);
  Mox_Vibration::Vibrate(negative, -1);
  EXPECT_TRUE(VibratorCalls().empty());
  EXPECT_EQ(log.Count("must be positive", bl::LogLevel::Warning), 2);
  EXPECT_EQ(log.Count("outside the pattern", bl::LogLevel::Warning), 2);
  EXPECT_EQ(log.Count("it is empty", bl::LogLevel::Warning), 1);
  EXPECT_EQ(log.Count("negative duration", bl::LogLevel::Warning), 1);
  EXPECT_EQ(log.Count("Vibrate for"), 0);
  EXPECT_EQ(log.Count("Vibrate in"), 0);
}

// Cancel must work while the switch is off, or a repeating pattern could not be stopped after
// turning vibration off.
TEST_F(VibrationTest, TheSwitchSilencesEverythingButCancel) {
  // The return value is whether vibration is now on, the opposite sense to SoundManager's function
  // of the same name, which returns the mute state.
  EXPECT_FALSE(Mox_Vibration::ChangeActiveState()) << "on at first: the first flip turns it off";
  const int64_t pattern[] = {0, 100};
  Mox_Vibration::Vibrate(300);
  Mox_Vibration::Vibrate(pattern, -1);
  Mox_Vibration::Vibrate();
  Mox_Vibration::Vibrate(0);  // off: not even the refusal is logged
  Mox_Vibration::Cancel();
  EXPECT_EQ(VibratorCalls(), (std::vector<std::string>{"cancel()"}));
  EXPECT_EQ(log.Count("Vibrate"), 0);
  EXPECT_EQ(log.Count("", bl::LogLevel::Warning), 0);
  EXPECT_TRUE(Mox_Vibration::ChangeActiveState());
  Mox_Vibration::Vibrate(300);
  EXPECT_EQ(VibratorCalls().back(), "vibrate(300)");
  EXPECT_TRUE(Mox_Vibration::HasVibrator());
}

}  // namespace
