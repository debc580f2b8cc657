#pragma once
// Calls into the phone's Java side, shaped like the native interface: find a class, read a
// static object field, call methods with long, long-array, int or string arguments. Handles are
// opaque numbers (0 = null). The phone build installs its own bridge; the desktop one, the
// default, records every call, logs it (debug level), and models the few objects the game uses:
// any class's static field "currentActivity" is the activity, the activity's
// "getSystemService"("vibrator") the vibrator, whose "vibrate" and "cancel" go to a rumble
// callback the app can set (a game controller's rumble):
//
//   auto bridge = std::make_shared<bl::DesktopNativeBridge>();
//   bridge->SetRumble([](int ms, float strength) { bl::Rumble(ms, strength); });
//   bl::NativeBridge::Install(bridge);
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

namespace bl {

struct JavaHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const JavaHandle&) const = default;
};
using JavaClass = JavaHandle;
using JavaObject = JavaHandle;

using JavaValue = std::variant<int32_t, int64_t, std::vector<int64_t>, std::string, JavaObject>;

// The game's Java activity class, whose static field "currentActivity" is the running activity.
inline constexpr std::string_view kHostActivityClass = "com/breachline/app/GameActivity";

class NativeBridge {
 public:
  virtual ~NativeBridge() = default;

  // The installed bridge (the desktop one until another is installed).
  static NativeBridge& Get();
  // Replaces the bridge; null restores a fresh desktop bridge.
  static void Install(std::shared_ptr<NativeBridge> bridge);

  // A null handle (and one log line per name) when there is no such class.
  virtual JavaClass FindClass(std::string_view name) = 0;
  virtual JavaObject GetStaticObjectField(JavaClass cls, std::string_view field) = 0;
  virtual JavaObject CallObjectMethod(JavaObject target, std::string_view method,
                                      std::span<const JavaValue> args) = 0;
  virtual void CallVoidMethod(JavaObject target, std::string_view method, std::span<const JavaValue> args) = 0;
};

class DesktopNativeBridge final : public NativeBridge {
 public:
  // (duration in milliseconds, strength in [0, 1]); a duration of 0 stops.
  using Rumble = std::function<void(int durationMs, float strength)>;
  // The browser's form of a vibration: on, off, on... in milliseconds ({0}: stop). A pattern's
  // leading off time becomes a first "on" of 0, so the timing is the phone's exactly.
  using Vibrate = std::function<void(const std::vector<int64_t>& onOff)>;

  struct Call {
    std::string kind;    // "FindClass", "GetStaticObjectField", "CallObjectMethod", "CallVoidMethod"
    std::string name;    // class, field or method
    JavaHandle target;
    std::vector<JavaValue> args;
  };

  void SetRumble(Rumble rumble) { rumble_ = std::move(rumble); }
  void SetVibrate(Vibrate vibrate) { vibrate_ = std::move(vibrate); }
  const std::vector<Call>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  // The objects it models.
  static constexpr JavaObject kActivity{1};
  static constexpr JavaObject kVibrator{2};

  JavaClass FindClass(std::string_view name) override;
  JavaObject GetStaticObjectField(JavaClass cls, std::string_view field) override;
  JavaObject CallObjectMethod(JavaObject target, std::string_view method, std::span<const JavaValue> args) override;
  void CallVoidMethod(JavaObject target, std::string_view method, std::span<const JavaValue> args) override;

 private:
  void Record(std::string_view kind, std::string_view name, JavaHandle target, std::span<const JavaValue> args);
  void ReportOnce(const std::string& what);
  std::vector<Call> calls_;
  std::vector<std::string> classes_;  // class handle = index + 100
  std::unordered_set<std::string> reported_;
  Rumble rumble_;
  Vibrate vibrate_;
};

}  // namespace bl
