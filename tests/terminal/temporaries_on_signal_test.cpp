// A signal that ends the program takes its temporary files with it: the
// half-written save beside its target and a replay's scratch directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/files/temporaries.h"
#include "tests/game/file_size_limit.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/pty_child.h"
#include "tests/terminal/support.h"

using namespace twf::test;

namespace {

// Opens a save of "high" and a scratch directory with a file in it, and
// waits for the signal.
void saveUntilKilled(const TempDir &dir, int reportFd) {
  console::setFileRoot(dir.path());
  std::filesystem::create_directory(dir.file("scratch"));
  dir.write("scratch/f_level1.pic", "copy");
  console::holdTemporaryDirectory(dir.file("scratch"));
  console::openOutput("high");
  console::writeRecord("half");
  say(reportFd, "saving");
  for (;;) console::pollKey();
}

const int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void expectOnlyTheOldFile(const TempDir &dir) {
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"high"});
  EXPECT_EQ(dir.read("high"), "old\r\n");
}

TEST(TemporariesOnSignal, TheTerminalsSignalsRemoveThem) {
  for (int signalNumber : SIGNALS) {
    SCOPED_TRACE(signalNumber);
    TempDir dir;
    dir.write("high", "old\r\n");
    PtyChild child([&](int fd) { saveUntilKilled(dir, fd); });
    ASSERT_EQ(child.nextReport(), "saving");
    ASSERT_EQ(filesIn(dir.path()).size(), 3u) << "no temporary file to remove";
    child.sendSignal(signalNumber);
    int status = child.waitForExit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    expectOnlyTheOldFile(dir);
  }
}

// Without the terminal (a window, a replay checked headless) the same.
TEST(TemporariesOnSignal, AProgramWithoutTheTerminalRemovesThemToo) {
  for (int signalNumber : SIGNALS) {
    SCOPED_TRACE(signalNumber);
    TempDir dir;
    dir.write("high", "old\r\n");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      console::removeTemporariesOnSignals();
      saveUntilKilled(dir, fds[1]);
    }
    ::close(fds[1]);
    char buffer[16] = {};
    ASSERT_GT(::read(fds[0], buffer, sizeof buffer), 0);
    ::close(fds[0]);
    ::kill(child, signalNumber);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    expectOnlyTheOldFile(dir);
  }
}

}  // namespace
