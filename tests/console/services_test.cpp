// Every console call that takes an answer from outside the program goes to
// the installed services, so that a journal in front of the live ones sees
// it; a recorded run locks its files as a live one does, a replay locks
// nothing.
#include "console/services.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "console/journal/journal.h"
#include "tests/support/temp_dir.h"

namespace {

// Notes each call and answers with fixed values; the live services below
// are never asked.
class NotingServices final : public console::Services {
 public:
  // Names in the order called; the table test empties it before each case, so a case sees its own
  // calls alone.
  std::vector<std::string> calls;
  std::string pollKey() override {
    note("pollKey");
    return "k";
  }
  void flushKeys() override { note("flushKeys"); }
  double clockSeconds() override {
    note("clockSeconds");
    return 7.0;
  }
  void seedRandom(double) override { note("seedRandom"); }
  double randomUnit() override {
    note("randomUnit");
    return 0.25;
  }
  int readBiosByte(int, int) override {
    note("readBiosByte");
    return 0x30;
  }
  void openInput(const std::string &) override { note("openInput"); }
  void openOutput(const std::string &) override { note("openOutput"); }
  void writeRecord(const std::string &) override { note("writeRecord"); }
  void closeFile() override { note("closeFile"); }
  int lockForUpdate(const std::string &, const std::function<void()> &) override {
    note("lockForUpdate");
    // The table test expects unlockUpdate to follow even this -1, so FileUpdateLock must make its
    // second call for that value too.
    return -1;
  }
  void unlockUpdate(int, const std::string &) override { note("unlockUpdate"); }
  [[noreturn]] void runProgram(const std::string &) override {
    note("runProgram");
    // The call may not return, so it ends by throwing; the text "noted" lets the test tell this
    // exception from one of the live services.
    throw console::ProgramEnded{0, "noted"};
  }

 private:
  void note(const char *name) { calls.emplace_back(name); }
};

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { console::headless::reset(43200.0, dir.path()); }
  void TearDown() override {
    // The installed object can be a local of the test, so the pointer is taken out here even after
    // a test that stopped early.
    console::installServices(nullptr);
    console::journal::stop();
  }
  twf::test::TempDir dir;
};

// Each case makes one console call and compares the joined names of what reached the services with
// its own name, so a missed call and an extra one both fail. An answer such as 7.0 also differs
// from the reset's clock of 43200, which shows who gave it.
TEST_F(ServicesTest, EveryCallWithAnOutsideAnswerGoesToTheInstalledServices) {
  struct Case {
    const char *name;  // the calls it makes, in order
    std::function<void()> call;
  };
  const std::vector<Case> cases = {
      {"pollKey", [] { EXPECT_EQ(console::pollKey(), "k"); }},
      {"flushKeys", [] { console::flushKeys(); }},
      {"clockSeconds", [] { EXPECT_EQ(console::clockSeconds(), 7.0); }},
      {"seedRandom", [] { console::seedRandom(3); }},
      {"randomUnit", [] { EXPECT_EQ(console::randomUnit(), 0.25); }},
      {"readBiosByte", [] { EXPECT_EQ(console::readBiosByte(64, 16), 0x30); }},
      {"openInput", [] { console::openInput("high"); }},
      {"openOutput", [] { console::openOutput("high"); }},
      {"writeRecord", [] { console::writeRecord("x"); }},
      {"closeFile", [] { console::closeFile(); }},
      {"lockForUpdate unlockUpdate", [] { console::FileUpdateLock lock("high"); }},
      {"runProgram",
       [] {
         try {
           console::runProgram("twfmake.exe");
         } catch (const console::ProgramEnded &end) {
           EXPECT_EQ(end.nextProgram, "noted");
         }
       }},
  };
  NotingServices noting;
  console::installServices(&noting);
  for (const Case &c : cases) {
    noting.calls.clear();
    c.call();
    std::string calls;
    for (const std::string &call : noting.calls) calls += (calls.empty() ? "" : " ") + call;
    EXPECT_EQ(calls, c.name);
  }
  // Taken away again, the live services answer: the typed key, no file.
  console::installServices(nullptr);
  console::headless::typeKey("z");
  EXPECT_EQ(console::pollKey(), "z");
  // The openOutput case reached the noting object alone, so the directory holds no such file and
  // opening it throws.
  EXPECT_THROW(console::openInput("high"), console::ConsoleError);
}

// Whether another open file description can take the lock on path now.
bool lockFree(const std::string &path) {
  // flock ties a lock to an open file description, so this fresh one conflicts even with a lock
  // held in the same process. LOCK_NB makes it fail at once instead of waiting, and the close
  // drops the lock if it was gained.
  int fd = ::open(path.c_str(), O_RDONLY);
  EXPECT_GE(fd, 0);
  bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

TEST_F(ServicesTest, ARecordedRunLocksItsFilesAndAReplayLocksNone) {
  dir.write("high", "table\r\n");
  const std::string high = dir.file("high");
  std::string message;
  ASSERT_TRUE(console::journal::startRecording(dir.file("run.twfr"), "twfgame", "test", message)) << message;
  // Starts as the opposite of what is expected, so a body that never ran would fail the test.
  bool heldWhileRecording = false;
  auto body = [&] {
    console::openInput("high");
    console::closeFile();
    console::FileUpdateLock lock("high");
    heldWhileRecording = lock.held() && !lockFree(high);
  };
  console::headless::run([&] { console::journal::recordRun(body); });
  EXPECT_TRUE(heldWhileRecording);
  // The lock lived in the body's scope, so the file is free again once the run is over.
  EXPECT_TRUE(lockFree(high));

  ASSERT_TRUE(console::journal::startReplay(dir.file("run.twfr"), "twfgame", {}, message)) << message;
  bool heldWhileReplaying = true;
  console::journal::ReplayOutcome outcome;
  console::headless::run([&] {
    // Makes the same console calls in the same order as the recorded body, so that the replay can
    // stay in step.
    outcome = console::journal::replayRun([&] {
      console::openInput("high");
      console::closeFile();
      console::FileUpdateLock lock("high");
      // Either sign of a lock, the object's own word or a refused probe, makes this true, so the
      // false expected below rules out both.
      heldWhileReplaying = lock.held() || !lockFree(high);
    });
  });
  EXPECT_TRUE(outcome.inStep) << outcome.message;
  EXPECT_FALSE(heldWhileReplaying);
}

}  // namespace
