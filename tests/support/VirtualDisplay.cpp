#include "tests/support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace bl::test {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartTimeout = std::chrono::seconds(20);

bool CanConnect(const std::string& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, socketPath.c_str(), sizeof(addr.sun_path) - 1);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  ::close(fd);
  return ok;
}

std::string FindXvfb() {
  for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb", "/bin/Xvfb"})
    if (::access(p, X_OK) == 0) return p;
  return {};
}

std::string DescribeExit(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("was killed by ") + ::strsignal(WTERMSIG(status));
  return "stopped";
}

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// The display number Xvfb writes to `fd` once it listens ("42\n"); -1 when it closes the pipe
// (it exited) or the deadline passes.
int ReadDisplayNumber(int fd, Clock::time_point deadline) {
  std::string text;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return -1;
    char buffer[16];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    text.append(buffer, static_cast<size_t>(n));
    const size_t end = text.find('\n');
    if (end != std::string::npos) {
      char* stop = nullptr;
      const long number = std::strtol(text.c_str(), &stop, 10);
      return stop != text.c_str() && number >= 0 && number < 65536 ? static_cast<int>(number) : -1;
    }
    if (text.size() > 64) return -1;
  }
}

}  // namespace

bool VirtualDisplay::Start(int width, int height) {
  Stop();
  const std::string xvfb = FindXvfb();
  if (xvfb.empty()) {
    error_ = "Xvfb is not installed";
    return false;
  }
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    error_ = std::string("cannot make a pipe for Xvfb: ") + std::strerror(errno);
    return false;
  }
  const int readFd = pipeFds[0], writeFd = pipeFds[1];
  // Everything the child needs is built before fork: a child of a threaded process may only
  // make async-signal-safe calls.
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string notifyFd = std::to_string(writeFd);
  const pid_t parent = ::getpid();

  const pid_t pid = ::fork();
  if (pid < 0) {
    error_ = std::string("fork failed: ") + std::strerror(errno);
    ::close(readFd);
    ::close(writeFd);
    return false;
  }
  if (pid == 0) {
    // The server must not outlive a test that is killed (a timeout, a crash, Ctrl-C).
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // the parent died before the line above
    ::fcntl(writeFd, F_SETFD, 0);             // the one descriptor the server keeps
    const int devNull = ::open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      ::dup2(devNull, STDIN_FILENO);
      ::dup2(devNull, STDOUT_FILENO);
      ::dup2(devNull, STDERR_FILENO);
    }
    // -displayfd: the server takes the first number nobody holds (reclaiming stale locks) and
    // reports it once it listens.
    ::execl(xvfb.c_str(), "Xvfb", "-displayfd", notifyFd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
            "tcp", "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(writeFd);

  const auto deadline = Clock::now() + kStartTimeout;
  const int number = ReadDisplayNumber(readFd, deadline);
  ::close(readFd);
  if (number >= 0) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    while (!CanConnect(socket) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (CanConnect(socket)) {
      pid_ = pid;
      name_ = ":" + std::to_string(number);
      ::setenv("DISPLAY", name_.c_str(), 1);
      ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      error_.clear();
      return true;
    }
  }

  // A server that closed the pipe early is exiting: give it a moment to be reaped.
  const bool closedEarly = number < 0 && Clock::now() < deadline;
  int status = 0;
  bool exited = ::waitpid(pid, &status, WNOHANG) == pid;
  for (int i = 0; closedEarly && !exited && i < 50; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    exited = ::waitpid(pid, &status, WNOHANG) == pid;
  }
  if (exited) {
    error_ = "Xvfb " + DescribeExit(status) + " before it was ready";
  } else {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    error_ = number >= 0 ? "Xvfb reported display :" + std::to_string(number) + " but it did not accept connections"
                         : "Xvfb did not become ready within " + std::to_string(kStartTimeout.count()) + " s";
  }
  return false;
}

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

}  // namespace bl::test
