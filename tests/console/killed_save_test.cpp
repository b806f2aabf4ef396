// A save killed (SIGKILL) at each point where it changes a file: the file
// is then whole, old or new, and what the dead save left behind goes on the
// next start.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/files/temporaries.h"
#include "console/headless/headless.h"
#include "tests/game/file_size_limit.h"
#include "tests/support/kill_points.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace console;

constexpr unsigned OTHER = 4343;
constexpr unsigned PLAYER = 4242;

std::string lines(const std::string &text, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += text + std::to_string(i) + "\r\n";
  return bytes;
}

// Longer than a stream's buffer, so that a save written in pieces shows.
const std::string OLD = lines("an old line of the file, longer than the new ones ", 400);
const int NEW_RECORDS = 600;
const std::string NEW = lines("new ", NEW_RECORDS);

void save() {
  openOutput("high");
  for (int i = 0; i < NEW_RECORDS; ++i) writeRecord("new " + std::to_string(i));
  closeFile();
}

bool isHigh(const std::string &name) { return name == "high"; }

// Kills the save at every file change in turn; check sees the file after
// each kill and says what is wrong with it ("" when all is well).
void killAtEveryPoint(const std::function<void()> &prepare, const std::function<void()> &reset,
                      const std::function<std::string(int)> &check) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    reset();
    std::string where;
    twf::test::KillOutcome outcome = twf::test::runKilledAtFileChange(n, prepare, save, where);
    if (outcome == twf::test::KillOutcome::CannotTrace) GTEST_SKIP() << "cannot trace a child here";
    EXPECT_EQ(check(n), "") << "killed entering " << where;
    if (outcome == twf::test::KillOutcome::Finished) {
      EXPECT_GT(n, 2) << "the save changed no file";
      return;
    }
    ASSERT_LT(n, 100) << "no end to the save's file changes";
  }
}

TEST(KilledSave, AReplacedFileIsOldOrNewAndItsTemporaryGoesOnTheNextStart) {
  twf::test::TempDir dir;
  headless::reset(43200.0, dir.path());
  killAtEveryPoint([] {}, [&] { dir.write("high", OLD); },
                   [&](int) {
                     std::string problems;
                     std::string now = dir.read("high");
                     if (now != OLD && now != NEW) problems += "a mixed file; ";
                     removeStaleTemporaries(dir.path(), ".tmp", isHigh);
                     if (twf::test::filesIn(dir.path()) != std::vector<std::string>{"high"})
                       problems += "a temporary stays; ";
                     return problems;
                   });
  EXPECT_EQ(dir.read("high"), NEW);
}

TEST(KilledSave, AFileWrittenInPlaceIsOldOrStartsWithTheWholeNewText) {
  if (::geteuid() != 0) GTEST_SKIP() << "not the super-user: cannot act as another user";
  // Another user's writable file in a shared sticky directory.
  twf::test::TempDir dir;
  ::chmod(dir.path().c_str(), 01777);
  headless::reset(43200.0, dir.path());
  auto becomePlayer = [] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(PLAYER) != 0 || ::setuid(PLAYER) != 0) throw 1;
  };
  const std::string newThenOldTail = NEW + OLD.substr(NEW.size());
  killAtEveryPoint(
      becomePlayer,
      [&] {
        dir.write("high", OLD);
        ASSERT_EQ(::chown(dir.file("high").c_str(), OTHER, OTHER), 0);
        ::chmod(dir.file("high").c_str(), 0666);
      },
      [&](int) {
        std::string now = dir.read("high");
        bool whole = now == OLD || now == NEW || now == newThenOldTail;
        return whole ? std::string() : "neither the old text nor the whole new one first";
      });
  EXPECT_EQ(dir.read("high"), NEW);
}

}  // namespace
