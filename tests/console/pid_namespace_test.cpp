// Programs in different pid namespaces (two containers sharing a home)
// see the same pids: nothing of a save may be told apart by its pid alone,
// neither the temporary it writes nor whether its maker still runs.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/files/temporaries.h"
#include "console/headless/headless.h"
#include "tests/game/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace console;

constexpr int CANNOT_UNSHARE = 77;
constexpr int CANNOT_CHOOSE_PID = 78;
constexpr int ENDED_BY_AN_EXCEPTION = 79;

// A child's body never returns into the test program.
int guarded(const std::function<int()> &body) {
  try {
    return body();
  } catch (...) {
    return ENDED_BY_AN_EXCEPTION;
  }
}

// Runs body in a process of its own pid namespace, with the pid wanted
// there (1, the namespace's first process, or a pid chosen through the
// kernel's last-pid setting); the child's exit status is body's.
pid_t startInPidNamespace(pid_t wanted, const std::function<int()> &body) {
  pid_t outer = ::fork();
  if (outer != 0) return outer;
  if (::unshare(CLONE_NEWPID) != 0) ::_exit(CANNOT_UNSHARE);
  pid_t first = ::fork();
  if (first == 0) {
    if (wanted == 1) ::_exit(guarded(body));
    std::ofstream last("/proc/sys/kernel/ns_last_pid");
    last << wanted - 1 << std::flush;
    if (!last) ::_exit(CANNOT_CHOOSE_PID);
    last.close();
    pid_t inner = ::fork();
    if (inner == 0) ::_exit(::getpid() == wanted ? guarded(body) : CANNOT_CHOOSE_PID);
    int status = 0;
    ::waitpid(inner, &status, 0);
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
  }
  int status = 0;
  ::waitpid(first, &status, 0);
  ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

int exitStatusOf(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string wholeText(char mark) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += std::string(30, mark) + "\r\n";
  return text;
}

class PidNamespaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "not the super-user: cannot make a pid namespace";
    headless::reset(43200.0, dir.path());
  }
  void skipIfRefused(int status) {
    if (status == CANNOT_UNSHARE) GTEST_SKIP() << "the system refuses a new pid namespace here";
    if (status == CANNOT_CHOOSE_PID) GTEST_SKIP() << "the system refuses to choose a pid in a new namespace";
  }
  twf::test::TempDir dir;
};

// Both programs are the first process of their namespace, pid 1, and save
// "high" over and over at once: every save succeeds, the file is always
// one whole text with its modes, and no temporary is left.
TEST_F(PidNamespaceTest, TwoProgramsOfTheSamePidSaveAtOnceWithoutHarm) {
  constexpr int SAVES = 300;
  dir.write("high", wholeText('o'));
  ::chmod(dir.file("high").c_str(), 0644);
  auto saver = [](char mark) {
    return [mark] {
      int failed = 0;
      const std::string text = wholeText(mark);
      for (int i = 0; i < SAVES; ++i) {
        try {
          openOutput("high");
          for (int line = 0; line < 40; ++line) writeRecord(std::string(30, mark));
          closeFile();
        } catch (const ConsoleError &) {
          ++failed;
        }
      }
      return failed == 0 ? 0 : 1;
    };
  };
  pid_t a = startInPidNamespace(1, saver('a'));
  pid_t b = startInPidNamespace(1, saver('b'));
  int torn = 0;
  for (int look = 0; look < 2000; ++look) {
    std::string now = dir.read("high");
    if (now != wholeText('a') && now != wholeText('b') && now != wholeText('o')) ++torn;
  }
  int statusA = exitStatusOf(a), statusB = exitStatusOf(b);
  skipIfRefused(statusA);
  EXPECT_EQ(statusA, 0) << "saves of the first program failed";
  EXPECT_EQ(statusB, 0) << "saves of the second program failed";
  EXPECT_EQ(torn, 0) << "reads of \"high\" found it neither old nor whole";
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("high").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(twf::test::filesIn(dir.path()), std::vector<std::string>{"high"});
}

// A pid no process here has, for a program in another namespace.
pid_t pidUnusedHere() {
  for (pid_t pid = 32000; pid > 1000; --pid) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) return pid;
  }
  return 0;
}

// A save half done in another namespace, by a process whose pid names no
// process here, is that of a program that still runs: the start-up's
// cleanup leaves its temporary alone. Once the program is gone without
// cleaning up (killed), the cleanup removes it.
TEST_F(PidNamespaceTest, TheCleanupKeepsALiveTemporaryWhoseMakerItCannotSee) {
  dir.write("high", "old\r\n");
  const pid_t pid = pidUnusedHere();
  ASSERT_NE(pid, 0);
  int ready[2], end[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(end), 0);
  pid_t child = startInPidNamespace(pid, [&] {
    ::close(ready[0]);
    ::close(end[1]);
    openOutput("high");
    writeRecord("half");
    if (::write(ready[1], "r", 1) != 1) return 2;
    char byte = 0;
    if (::read(end[0], &byte, 1) != 1) {
      // Ended without a word: killed from outside, as with kill -9.
    }
    ::_exit(0);  // the temporary stays behind, as after a kill
  });
  ::close(ready[1]);
  ::close(end[0]);
  char byte = 0;
  if (::read(ready[0], &byte, 1) != 1) {
    ::close(end[1]);
    skipIfRefused(exitStatusOf(child));
    FAIL() << "the saver did not start its save";
  }
  ASSERT_EQ(twf::test::filesIn(dir.path()).size(), 2u) << "no temporary beside \"high\"";
  auto isHigh = [](const std::string &name) { return name == "high"; };
  EXPECT_EQ(removeStaleTemporaries(dir.path(), ".tmp", isHigh), 0);
  EXPECT_EQ(twf::test::filesIn(dir.path()).size(), 2u) << "a live program's temporary was removed";
  EXPECT_EQ(::write(end[1], "e", 1), 1);
  ::close(end[1]);
  EXPECT_EQ(exitStatusOf(child), 0);
  EXPECT_EQ(removeStaleTemporaries(dir.path(), ".tmp", isHigh), 1);
  EXPECT_EQ(twf::test::filesIn(dir.path()), std::vector<std::string>{"high"});
  EXPECT_EQ(dir.read("high"), "old\r\n");
}

}  // namespace
