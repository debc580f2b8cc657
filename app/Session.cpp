#include "app/Session.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/render/RenderSystem.h"
#include "platform/services/Json.h"

namespace app {

namespace {

constexpr int kKeys = static_cast<int>(bl::Key::Count);

std::string Float(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

std::string Pair(const char* key, const std::string& a, const std::string& b) {
  return std::string(",\"") + key + "\":[" + a + "," + b + "]";
}

}  // namespace

SessionRecorder::~SessionRecorder() { Close(); }

bool SessionRecorder::Open(const std::string& path, std::optional<uint32_t> seed, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "--record: cannot write '" + path + "'";
    return false;
  }
  std::fprintf(file_, "{\"session\":1,\"seed\":%s}\n", seed ? std::to_string(*seed).c_str() : "null");
  return true;
}

void SessionRecorder::Capture(float dt) {
  if (!file_) return;
  const bl::Input& input = bl::Input::Current();
  const bl::RenderSystem& render = bl::RenderSystem::Get();
  SessionFrame now;
  now.windowWidth = input.WindowWidth();
  now.windowHeight = input.WindowHeight();
  now.viewWidth = render.viewportWidth();
  now.viewHeight = render.viewportHeight();
  now.steer = input.SetSteerAxis();
  line_ = "{\"dt\":" + Float(dt);
  if (first_ || now.windowWidth != last_.windowWidth || now.windowHeight != last_.windowHeight)
    line_ += Pair("window", std::to_string(now.windowWidth), std::to_string(now.windowHeight));
  if (first_ || now.viewWidth != last_.viewWidth || now.viewHeight != last_.viewHeight)
    line_ += Pair("view", std::to_string(now.viewWidth), std::to_string(now.viewHeight));
  if (first_ || now.steer != last_.steer) line_ += Pair("steer", Float(now.steer.x), Float(now.steer.y));
  if (!input.PointerEvents().empty()) {
    line_ += ",\"pointers\":[";
    bool firstEvent = true;
    for (const bl::PointerEvent& e : input.PointerEvents()) {
      line_ += (firstEvent ? "[" : ",[") + std::to_string(static_cast<int>(e.type)) + "," + std::to_string(e.pointerId) +
               "," + Float(e.position.x) + "," + Float(e.position.y) + "]";
      firstEvent = false;
    }
    line_ += "]";
  }
  // A key that went down and came up in one frame is both; the held state after the frame says
  // which came last.
  std::string down, up;
  for (int k = 0; k < kKeys; ++k) {
    const bl::Key key = static_cast<bl::Key>(k);
    if (input.GetKeyDown(key)) down += (down.empty() ? "" : ",") + std::to_string(k);
    if (input.GetKeyUp(key)) up += (up.empty() ? "" : ",") + std::to_string(k);
  }
  if (!down.empty()) line_ += ",\"down\":[" + down + "]";
  if (!up.empty()) line_ += ",\"up\":[" + up + "]";
  line_ += "}\n";
  std::fputs(line_.c_str(), file_);
  last_ = std::move(now);
  first_ = false;
}

void SessionRecorder::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

Session ReadSession(const std::string& path) {
  Session s;
  std::ifstream in(path);
  if (!in) {
    s.error = "--replay: cannot read '" + path + "'";
    return s;
  }
  std::string text;
  int number = 0;
  SessionFrame last;
  auto fail = [&](const std::string& what) {
    s.error = path + ": line " + std::to_string(number) + ": " + what;
    s.frames.clear();
    return s;
  };
  auto pair = [](const bl::JsonValue& v, int& a, int& b) {
    if (!v.IsArray() || v.Count() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) return false;
    a = static_cast<int>(v[0].AsInt64());
    b = static_cast<int>(v[1].AsInt64());
    return a > 0 && b > 0;
  };
  while (std::getline(in, text)) {
    ++number;
    const bl::JsonValue line = bl::JsonValue::Parse(text);
    if (!line.IsObject()) return fail("not a JSON object");
    if (number == 1) {
      if (!line.Has("session") || line.Get("session").AsInt64() != 1) return fail("not a recorded session (no \"session\":1)");
      const bl::JsonValue seed = line.Get("seed");
      if (seed.IsNumber()) {
        const std::int64_t n = seed.AsInt64(-1);
        if (n < 0 || n > UINT32_MAX) return fail("seed out of range");
        s.seed = static_cast<uint32_t>(n);
      }
      continue;
    }
    SessionFrame f;
    f.windowWidth = last.windowWidth, f.windowHeight = last.windowHeight;
    f.viewWidth = last.viewWidth, f.viewHeight = last.viewHeight;
    f.steer = last.steer;
    const double dt = line.Get("dt").AsFloat(-1);
    if (!line.Get("dt").IsNumber() || !(dt >= 0 && dt <= 1)) return fail("dt must be a number of seconds from 0 to 1");
    f.dt = static_cast<float>(dt);
    if (line.Has("window") && !pair(line.Get("window"), f.windowWidth, f.windowHeight)) return fail("bad window size");
    if (line.Has("view") && !pair(line.Get("view"), f.viewWidth, f.viewHeight)) return fail("bad view size");
    if (line.Has("steer")) {
      const bl::JsonValue v = line.Get("steer");
      if (!v.IsArray() || v.Count() != 2) return fail("steer must be [x, y]");
      f.steer = {static_cast<float>(v[0].AsFloat()), static_cast<float>(v[1].AsFloat())};
    }
    const bl::JsonValue pointers = line.Get("pointers");
    for (int i = 0; pointers.IsArray() && i < pointers.Count(); ++i) {
      const bl::JsonValue p = pointers[i];
      if (!p.IsArray() || p.Count() != 4) return fail("a pointer event is [type, id, x, y]");
      const std::int64_t type = p[0].AsInt64(-1);
      if (type < 0 || type > 2) return fail("pointer type must be 0, 1 or 2");
      bl::PointerEvent e;
      e.type = static_cast<bl::PointerEvent::Type>(type);
      e.pointerId = static_cast<int>(p[1].AsInt64());
      e.position = {static_cast<float>(p[2].AsFloat()), static_cast<float>(p[3].AsFloat())};
      f.pointers.push_back(e);
    }
    for (const char* key : {"down", "up"}) {
      const bl::JsonValue keys = line.Get(key);
      for (int i = 0; keys.IsArray() && i < keys.Count(); ++i) {
        const std::int64_t k = keys[i].AsInt64(-1);
        if (k < 0 || k >= kKeys) return fail(std::string(key) + ": no key number " + keys[i].Print());
        (key[0] == 'd' ? f.down : f.up).push_back(static_cast<bl::Key>(k));
      }
    }
    last = f;
    s.frames.push_back(std::move(f));
  }
  if (number == 0) return fail("empty file");
  return s;
}

void PushFrameInput(const SessionFrame& frame, bl::Input& input) {
  if (frame.windowWidth > 0) input.SetWindowSize(frame.windowWidth, frame.windowHeight);
  if (frame.viewWidth > 0) bl::RenderSystem::Get().SetViewport(frame.viewWidth, frame.viewHeight);
  input.SetSteer(frame.steer);
  for (const bl::PointerEvent& e : frame.pointers) input.PushPointer(e);
  for (bl::Key k : frame.down) {
    const bool alsoUp = std::find(frame.up.begin(), frame.up.end(), k) != frame.up.end();
    if (!alsoUp) input.PushKey(k, true);
  }
  for (bl::Key k : frame.up) {
    const bool alsoDown = std::find(frame.down.begin(), frame.down.end(), k) != frame.down.end();
    if (alsoDown) input.PushKey(k, true);
    input.PushKey(k, false);
  }
}

}  // namespace app
