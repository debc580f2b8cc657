#pragma once
// Recorded sessions (--record FILE, --replay FILE): the inputs the game took in each frame and
// the frame's time, so that a session played in a window (or headless, or by a bot) plays again
// headless to the same end. JSON lines: a first line
//   {"session":1,"seed":7}            ("seed": null when the run had none: the engine's default)
// then one line per frame, with only what changed or happened:
//   {"dt":0.016667,"window":[540,960],"view":[540,960],"steer":[0.5,-1],
//    "pointers":[[0,0,270.5,480]],"down":[3],"up":[3]}
// (pointers: type 0 down, 1 move, 2 up; pointer id; x; y in window pixels. down/up: key numbers
// of bl::Key; one in both is played as a tap within the frame.) Floats are written with 9 significant digits, which gives back the same float.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace app {

struct SessionFrame {
  float dt = 0;
  int windowWidth = 0, windowHeight = 0;
  int viewWidth = 0, viewHeight = 0;
  bl::Vec2 steer{0};
  std::vector<bl::PointerEvent> pointers;
  std::vector<bl::Key> down, up;
};

// Writes a session as it is played. Capture() runs right after each engine frame and writes what
// that frame's input step took in.
class SessionRecorder {
 public:
  SessionRecorder() = default;
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // False, with `error` set, when the file cannot be written.
  bool Open(const std::string& path, std::optional<uint32_t> seed, std::string& error);
  void Capture(float dt);
  void Close();

 private:
  std::FILE* file_ = nullptr;
  SessionFrame last_;
  bool first_ = true;
  std::string line_;
};

struct Session {
  std::optional<uint32_t> seed;
  std::vector<SessionFrame> frames;
  std::string error;  // empty when read
};

// Reads a recorded session; a broken file names the line and the problem.
Session ReadSession(const std::string& path);
// Queues a recorded frame's inputs on `input` (before the engine frame that takes them in).
void PushFrameInput(const SessionFrame& frame, bl::Input& input);

}  // namespace app
