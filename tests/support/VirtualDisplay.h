#pragma once
// A private X server (Xvfb) for tests and benchmarks on machines without a display. Start()
// lets the server pick a free display number, waits until it accepts connections and points
// this process at it: DISPLAY, software GL (LIBGL_ALWAYS_SOFTWARE=1) and the dummy audio
// driver. The server stops with the object, and is killed by the kernel if this process dies
// first. Call Start() from a thread that lives as long as the server: the kernel ties the
// server to the thread that started it.
#include <string>

namespace bl::test {

class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  ~VirtualDisplay() { Stop(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // False (with the reason in Error()) when no X server could be started.
  bool Start(int width = 1280, int height = 1024);
  void Stop();
  bool Running() const { return pid_ > 0; }
  int Pid() const { return pid_; }
  const std::string& Name() const { return name_; }  // ":90"
  const std::string& Error() const { return error_; }

 private:
  int pid_ = 0;
  std::string name_;
  std::string error_;
};

}  // namespace bl::test
