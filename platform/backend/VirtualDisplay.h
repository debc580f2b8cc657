#pragma once
// A private X server (Xvfb) for tests, benchmarks and screenshot tools on machines without a
// display. Start() picks the first free display number from `firstDisplay`, waits until the
// server accepts connections and points this process at it: DISPLAY, software GL
// (LIBGL_ALWAYS_SOFTWARE=1) and the dummy audio driver. The server stops with the object.
#include <string>

namespace bl {

class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  ~VirtualDisplay() { Stop(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // False (with the reason in Error()) when no X server could be started.
  bool Start(int width = 1280, int height = 1024, int firstDisplay = 90);
  void Stop();
  bool Running() const { return pid_ > 0; }
  const std::string& Name() const { return name_; }  // ":90"
  const std::string& Error() const { return error_; }

 private:
  int pid_ = 0;
  std::string name_;
  std::string error_;
};

}  // namespace bl
