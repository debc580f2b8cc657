/*
 * Starts an Xvfb child process on an unused display number and points this process's environment
 * at it. Start walks the numbers, skips those with a lock or socket file, forks a server and polls
 * until that very child owns the lock and accepts a connection. The environment changes only after
 * that, so a failed Start leaves it alone. Code that reads DISPLAY, such as SDL's video start, has
 * to run after Start. The pid is the only handle on the server, and Stop uses it to end and reap
 * the child.
 */
#include "platform/backend/VirtualDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"

namespace bl {

namespace {

constexpr int kAttempts = 20;  // display numbers tried
constexpr auto kStartTimeout = std::chrono::seconds(10);

bool PathExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

// A socket file can exist before the server listens on it, so readiness is tested with a real
// connection. It is closed at once, and -noreset keeps the server from resetting when that client
// leaves.
bool CanConnect(const std::string& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The copy stops one byte short of the zeroed array, so the path stays NUL-terminated.
  std::strncpy(addr.sun_path, socketPath.c_str(), sizeof(addr.sun_path) - 1);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  ::close(fd);
  return ok;
}

// The pid written in an X server's lock file, or 0.
int LockOwner(const std::string& lockPath) {
  FILE* f = std::fopen(lockPath.c_str(), "r");
  if (!f) return 0;
  int pid = 0;
  // A lock that is still being written may hold no number yet; 0 never equals a child's pid, so
  // Start simply polls again.
  if (std::fscanf(f, "%d", &pid) != 1) pid = 0;
  std::fclose(f);
  return pid;
}

// Looks in fixed places instead of searching PATH; an empty result means no executable was found.
std::string FindXvfb() {
  for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb", "/bin/Xvfb"})
    if (::access(p, X_OK) == 0) return p;
  return {};
}

}  // namespace

bool VirtualDisplay::Start(int width, int height, int firstDisplay) {
  // Ends a server from an earlier call first, since its pid would be overwritten below.
  Stop();
  const std::string xvfb = FindXvfb();
  if (xvfb.empty()) {
    error_ = "Xvfb is not installed";
    return false;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  for (int n = firstDisplay; n < firstDisplay + kAttempts; ++n) {
    const std::string display = std::string(":") + std::to_string(n);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    // Either file marks the number as taken, even if its server is long gone. With firstDisplay 90
    // the numbers tried are :90 to :109.
    if (PathExists(lock) || PathExists(socket)) continue;

    const pid_t pid = ::fork();
    if (pid < 0) {
      error_ = std::string("fork failed: ") + std::strerror(errno);
      return false;
    }
    // The child leaves only through execl or _exit, so it never returns into the caller's code. If
    // execl fails, the parent sees an ordinary exit and goes on to the next number.
    if (pid == 0) {
      const int devNull = ::open("/dev/null", O_RDWR);
      if (devNull >= 0) {
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
      }
      ::setpgid(0, 0);  // keep terminal signals meant for the test away from the server
      ::execl(xvfb.c_str(), "Xvfb", display.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }

    // Ready once the lock names our server and its socket accepts. Another program starting
    // a server on the same number at the same moment makes one of the two exit; checking the
    // lock keeps us from adopting the other's server.
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    bool ready = false, exited = false;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      // WNOHANG polls without blocking. A match also reaps the child, so its pid must not be
      // signalled afterwards.
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
        break;
      }
      if (LockOwner(lock) == pid && CanConnect(socket)) {
        ready = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ready) {
      pid_ = pid;
      name_ = display;
      ::setenv("DISPLAY", display.c_str(), 1);
      ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      error_.clear();
      return true;
    }
    // A server that is alive but not ready is killed and reaped before the next number is tried,
    // so no stray process or zombie stays behind.
    if (!exited) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      error_ = "Xvfb on " + display + " did not become ready";
    } else {
      error_ = "Xvfb exited on " + display;
    }
  }
  if (error_.empty()) error_ = "no free display number from :" + std::to_string(firstDisplay);
  return false;
}

// Asks with SIGTERM first, because an X server that exits cleanly removes its lock and socket, the
// files Start checks for a free number. Calling it without a server does nothing.
void VirtualDisplay::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100; ++i) {  // up to ~2 s for a clean exit, then force it
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = 0;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status, 0);
  pid_ = 0;
}

}  // namespace bl
