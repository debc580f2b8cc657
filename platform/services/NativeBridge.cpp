#include "platform/services/NativeBridge.h"

#include <algorithm>
#include <sstream>

#include "platform/core/Log.h"

namespace bl {

namespace {

// Holds the one bridge that Get and Install share; a function-local static is built on first use,
// so it is ready even during static initialisation.
std::shared_ptr<NativeBridge>& Installed() {
  static std::shared_ptr<NativeBridge> bridge;
  return bridge;
}

constexpr uint64_t kFirstClassHandle = 100;
constexpr int kDefaultBuzzMs = 250;  // the argument-less vibrate has no phone counterpart

// Renders arguments with their types visible: an int32_t prints as 500 and an int64_t as 500L,
// which shows why an overload did not match.
std::string Describe(std::span<const JavaValue> args) {
  std::ostringstream out;
  out << '(';
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out << ", ";
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int32_t>) out << v;
          else if constexpr (std::is_same_v<T, int64_t>) out << v << 'L';
          else if constexpr (std::is_same_v<T, std::string>) out << '"' << v << '"';
          else if constexpr (std::is_same_v<T, JavaObject>) out << "object#" << v.id;
          else {
            out << "long[" << v.size() << ']';
          }
        },
        args[i]);
  }
  out << ')';
  return out.str();
}

}  // namespace

// Installing null makes the next call here create a fresh desktop bridge. The reference stays
// valid only while something still owns that bridge, so don't keep it across Install.
NativeBridge& NativeBridge::Get() {
  auto& b = Installed();
  if (!b) b = std::make_shared<DesktopNativeBridge>();
  return *b;
}

void NativeBridge::Install(std::shared_ptr<NativeBridge> bridge) { Installed() = std::move(bridge); }

void DesktopNativeBridge::Record(std::string_view kind, std::string_view name, JavaHandle target,
                                 std::span<const JavaValue> args) {
  // The arguments are copied because the span only borrows the caller's storage.
  calls_.push_back({std::string(kind), std::string(name), target, std::vector<JavaValue>(args.begin(), args.end())});
  Log::Debug("BRIDGE", kind, ' ', name, " on #", target.id, ' ', Describe(args));
}

void DesktopNativeBridge::ReportOnce(const std::string& what) {
  // The full text is the key, so the same problem with another method or field name still gets its
  // own warning.
  if (reported_.insert(what).second) Log::Warning("BRIDGE", what);
}

JavaClass DesktopNativeBridge::FindClass(std::string_view name) {
  Record("FindClass", name, {}, {});
  if (name.empty()) {
    ReportOnce("FindClass with an empty class name");
    return {};
  }
  // Any class is "found": the desktop has no class path to look in.
  const auto it = std::find(classes_.begin(), classes_.end(), name);
  // A handle is 100 plus the position in classes_, so a repeated name gets its earlier handle
  // back; removing or reordering entries would break handles already given out.
  const size_t index = it == classes_.end() ? (classes_.emplace_back(name), classes_.size() - 1)
                                            : static_cast<size_t>(it - classes_.begin());
  return JavaClass{kFirstClassHandle + index};
}

JavaObject DesktopNativeBridge::GetStaticObjectField(JavaClass cls, std::string_view field) {
  Record("GetStaticObjectField", field, cls, {});
  // The lower bound is tested before the subtraction, which could otherwise wrap. With two classes
  // found, only 100 and 101 pass.
  if (!cls || cls.id < kFirstClassHandle || cls.id - kFirstClassHandle >= classes_.size()) {
    ReportOnce("static field '" + std::string(field) + "' read from a null or unknown class");
    return {};
  }
  if (field == "currentActivity") return kActivity;
  ReportOnce("no static field '" + std::string(field) + "' on the desktop");
  return {};
}

JavaObject DesktopNativeBridge::CallObjectMethod(JavaObject target, std::string_view method,
                                                 std::span<const JavaValue> args) {
  Record("CallObjectMethod", method, target, args);
  // The size test must come before args[0], as span indexing is unchecked.
  if (target == kActivity && method == "getSystemService" && args.size() == 1) {
    if (const auto* service = std::get_if<std::string>(&args[0]); service && *service == "vibrator") return kVibrator;
  }
  ReportOnce("object method '" + std::string(method) + "' is not available on the desktop");
  return {};
}

void DesktopNativeBridge::CallVoidMethod(JavaObject target, std::string_view method, std::span<const JavaValue> args) {
  Record("CallVoidMethod", method, target, args);
  if (!target) {
    ReportOnce("method '" + std::string(method) + "' called on a null object");
    return;
  }
  if (target != kVibrator) {
    ReportOnce("void method '" + std::string(method) + "' is not available on the desktop");
    return;
  }
  if (method == "cancel" && args.empty()) {
    if (rumble_) rumble_(0, 0.f);
    if (vibrate_) vibrate_({0});
    return;
  }
  if (method != "vibrate") {
    ReportOnce("the vibrator has no method '" + std::string(method) + "'");
    return;
  }
  int64_t ms = -1;
  if (args.empty()) {
    ms = kDefaultBuzzMs;
  } else if (args.size() == 1 && std::holds_alternative<int64_t>(args[0])) {
    ms = std::get<int64_t>(args[0]);
  } else if (args.size() == 2 && std::holds_alternative<std::vector<int64_t>>(args[0]) &&
             std::holds_alternative<int32_t>(args[1])) {
    // The pattern alternates off and on times; a controller rumbles for the on time in all,
    // once (repeating would need a timer the desktop does not keep).
    const auto& pattern = std::get<std::vector<int64_t>>(args[0]);
    ms = 0;
    for (size_t i = 1; i < pattern.size(); i += 2) ms += std::max<int64_t>(0, pattern[i]);
    if (vibrate_ && !pattern.empty()) {
      std::vector<int64_t> onOff{0};
      for (int64_t v : pattern) onOff.push_back(std::clamp<int64_t>(v, 0, 60000));
      vibrate_(onOff);
      if (rumble_ && ms > 0) rumble_(static_cast<int>(std::min<int64_t>(ms, 60000)), 1.f);
      return;
    }
  } else {
    ReportOnce("vibrate called with arguments " + Describe(args));
    return;
  }
  ms = std::clamp<int64_t>(ms, 0, 60000);
  if (rumble_ && ms > 0) rumble_(static_cast<int>(ms), 1.f);
  if (vibrate_ && ms > 0) vibrate_({ms});
}

}  // namespace bl
