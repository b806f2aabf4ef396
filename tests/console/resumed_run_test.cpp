// A run brought back from its journal: cut off where a write had begun, it
// writes the file again when it goes on; cut off after the write, it writes
// nothing again and keeps what another program wrote since; its clock goes
// on from the journal's; and the journal that grows from there replays in
// step.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "console/console.h"
#include "console/headless/headless.h"
#include "console/journal/journal.h"
#include "tests/support/temp_dir.h"

namespace {

namespace hl = console::headless;
namespace journal = console::journal;

constexpr double RECORDED_AT = 43200.0;
constexpr double RESUMED_AT = 50000.0;

// What the body saw of the clock, before and after its write.
struct Seen {
  double before = -1, after = -1;
};

// A key, a file written whole, a key, the clock, the end.
void body(Seen &seen) {
  seen.before = console::clockSeconds();
  while (console::pollKey().empty()) {
  }
  console::openOutput("table");
  console::writeRecord("one");
  console::writeRecord("two");
  console::closeFile();
  while (console::pollKey().empty()) {
  }
  seen.after = console::clockSeconds();
  console::endProgram();
}

class ResumedRunTest : public ::testing::Test {
 protected:
  int openJournal() const { return ::open(dir.file("run.twfr").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); }

  // The whole run's journal.
  std::string recordWholeRun() {
    hl::reset(RECORDED_AT, dir.path());
    std::string message;
    EXPECT_TRUE(journal::startKeptJournal(openJournal(), "twfgame", "test", message)) << message;
    hl::scheduleKey("a", RECORDED_AT + 1);
    hl::scheduleKey("b", RECORDED_AT + 2);
    Seen seen;
    hl::run([&] { journal::recordRun([&] { body(seen); }); });
    journal::stop();
    return dir.read("run.twfr");
  }

  // Brings the run back from text; the second key comes once it is live.
  Seen resume(const std::string &text, bool &caughtUp) {
    dir.write("run.twfr", text);
    hl::reset(RESUMED_AT, dir.path());
    std::string message;
    EXPECT_TRUE(journal::startResume(
        openJournal(), text, "twfgame", "test", [&] { caughtUp = true; }, message))
        << message;
    hl::scheduleKey("b", RESUMED_AT + 1);
    Seen seen;
    hl::run([&] {
      try {
        body(seen);
      } catch (const console::ProgramEnded &) {
        journal::finish(0);
        throw;
      }
    });
    journal::stop();
    return seen;
  }

  void TearDown() override { journal::stop(); }

  twf::test::TempDir dir;
};

TEST_F(ResumedRunTest, AWriteTheJournalEndsInIsMadeAgainAndTheClockGoesOnFromTheJournals) {
  const std::string whole = recordWholeRun();
  // Before the file replaced the old one, what it would hold reached the
  // journal; the run was cut off there.
  std::size_t close = whole.find('Z');
  ASSERT_NE(close, std::string::npos) << whole;
  std::string cut = whole.substr(0, close);
  ASSERT_EQ(cut.back(), '\n') << cut;
  dir.write("table", "old\r\n");

  bool caughtUp = false;
  Seen seen = resume(cut, caughtUp);
  EXPECT_TRUE(caughtUp);
  EXPECT_EQ(dir.read("table"), "one\r\ntwo\r\n");
  EXPECT_GE(seen.after, seen.before);
  EXPECT_LT(seen.after, seen.before + 5) << "the clock jumped to the live one";

  // The journal that grew from the cut replays in step to its end.
  std::string message;
  ASSERT_TRUE(journal::startReplayFromText(dir.read("run.twfr"), "twfgame", {}, message)) << message;
  hl::reset(RECORDED_AT, dir.path());
  journal::ReplayOutcome outcome;
  Seen replayed;
  hl::run([&] { outcome = journal::replayRun([&] { body(replayed); }); });
  EXPECT_TRUE(outcome.inStep) << outcome.message;
  EXPECT_EQ(replayed.after, seen.after);
}

TEST_F(ResumedRunTest, AWriteDoneBeforeTheCutIsNotMadeAgainAndAnotherProgramsChangeIsKept) {
  const std::string whole = recordWholeRun();
  std::size_t close = whole.find('Z');
  ASSERT_NE(close, std::string::npos) << whole;
  std::string cut = whole.substr(0, whole.find('\n', close) + 1);
  dir.write("table", "another game's\r\n");

  bool caughtUp = false;
  resume(cut, caughtUp);
  EXPECT_TRUE(caughtUp);
  EXPECT_EQ(dir.read("table"), "another game's\r\n");
}

}  // namespace
