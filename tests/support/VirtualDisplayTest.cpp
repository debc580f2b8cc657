// The private X server: several run side by side, and none outlives a test process that is
// killed outright (a CTest timeout, a crash).
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/TestDisplay.h"

namespace bl::test {
namespace {

bool Alive(int pid) { return ::kill(pid, 0) == 0; }

TEST(VirtualDisplay, TwoServersRunSideBySideOnDisplaysOfTheirOwn) {
  VirtualDisplay a, b;
  if (!a.Start(320, 240)) BL_SKIP_UNLESS_CI("no X server could be started: " + a.Error());
  ASSERT_TRUE(b.Start(320, 240)) << b.Error();
  EXPECT_NE(a.Name(), b.Name());
  EXPECT_EQ(b.Name(), std::getenv("DISPLAY")) << "the last server started is the one this process uses";
  const int first = a.Pid();
  a.Stop();
  EXPECT_FALSE(a.Running());
  EXPECT_FALSE(Alive(first));
  EXPECT_TRUE(Alive(b.Pid()));
}

TEST(VirtualDisplay, TheServerDiesWithAProcessThatIsKilled) {
  // Orphans come back to this process, so the server's end can be observed with waitpid.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t owner = ::fork();
  ASSERT_GE(owner, 0);
  if (owner == 0) {
    ::close(fds[0]);
    VirtualDisplay display;
    const int pid = display.Start(320, 240) ? display.Pid() : 0;
    if (::write(fds[1], &pid, sizeof pid) != sizeof pid) ::_exit(1);
    for (;;) ::pause();  // killed by the parent, never returns
  }
  ::close(fds[1]);
  int server = 0;
  const bool reported = ::read(fds[0], &server, sizeof server) == sizeof server;
  ::close(fds[0]);
  ::kill(owner, SIGKILL);
  ::waitpid(owner, nullptr, 0);
  if (!reported || server <= 0) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    BL_SKIP_UNLESS_CI("no X server could be started in the child");
  }

  int status = 0;
  bool ended = false;
  for (int i = 0; i < 500 && !ended; ++i) {
    ended = ::waitpid(server, &status, WNOHANG) == server;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) {  // clean up before failing
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_TRUE(ended) << "Xvfb (pid " << server << ") was still running 5 s after its owner was killed";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

}  // namespace
}  // namespace bl::test
