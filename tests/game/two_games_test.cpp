// Two games at once, each a process of its own, both ending with a high
// score: neither score is lost.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/keys.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/files/file_places.h"
#include "console/headless/headless.h"
#include "game/flow/high_score_table.h"
#include "game/flow/run_state.h"
#include "game/shell/high_scores.h"
#include "tests/game/flow_fixture.h"
#include "tests/support/file_modes.h"
#include "tests/support/forwarding_backend.h"
#include "tests/support/lock_holder.h"
#include "tests/support/temp_dir.h"

namespace twf {
namespace {

namespace hl = console::headless;

const std::string START_TABLE = "A\r\n 500\r\nB\r\n 400\r\nC\r\n 300\r\nD\r\n 200\r\nE\r\n 100\r\n";

class TwoGamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::reset(43200.0, dir.path());
    hl::setIdleLimit(60);
    settings = Settings{};
    runState = RunState{};
    allowedNameChars = ALLOWED_NAME_CHARS;
    dir.write("high", START_TABLE);
    loadHighScores();  // both games read the table at their start
  }
  // The end of a game: the new-entry screen with the name typed.
  static void finishGame(double score, const std::string &name) {
    runState.score = score;
    runState.newScorePending = true;
    double at = hl::now() + 1.0;
    for (char c : name) hl::scheduleKey(std::string(1, c), at += 0.1);
    hl::scheduleKey(KEY_ENTER, at + 0.1);
    showHighScores();
  }
  // Runs step in a child process and waits for it; its exit status.
  static int inOtherProcess(const std::function<void()> &step) {
    pid_t child = ::fork();
    if (child == 0) {
      try {
        step();
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  test::TempDir dir;
};

TEST_F(TwoGamesTest, TheGameThatSavesLastKeepsTheOthersScore) {
  EXPECT_EQ(inOtherProcess([] { finishGame(350, "Two"); }), 0);
  finishGame(450, "One");
  EXPECT_EQ(dir.read("high"), "A\r\n 500\r\nOne\r\n 450\r\nB\r\n 400\r\nTwo\r\n 350\r\nC\r\n 300\r\n");
  EXPECT_EQ(highScores.entries[4].name, "Two");
}

TEST_F(TwoGamesTest, AScorePushedOutMeanwhileIsNotWritten) {
  EXPECT_EQ(inOtherProcess([] {
              for (double score : {900, 800, 700, 600, 550}) finishGame(score, "X");
            }),
            0);
  finishGame(150, "Late");
  EXPECT_EQ(dir.read("high"), "X\r\n 900\r\nX\r\n 800\r\nX\r\n 700\r\nX\r\n 600\r\nX\r\n 550\r\n");
}

// Two pages of the browser share a storage that each keeps its own copy
// of: this game's copy of "high" is the one it read at its start, while
// the other page has since kept a table with its score in the storage.
TEST_F(TwoGamesTest, AGameOnSharedStorageReadsTheOthersScoreUnderTheLock) {
  std::map<std::string, std::string> storage;
  storage[dir.file("high")] = "A\r\n 500\r\nB\r\n 400\r\nTwo\r\n 350\r\nC\r\n 300\r\nD\r\n 200\r\n";
  std::vector<std::string> steps;
  bool locked = false;
  console::KeptStorage kept;
  kept.lock = [&](const std::string &) { locked = true; };
  kept.unlock = [&](const std::string &) { locked = false; };
  kept.refresh = [&](const std::string &path) {
    steps.push_back(std::string(locked ? "locked " : "") + "read");
    if (storage.count(path) != 0) {
      std::ofstream(path, std::ios::binary) << storage[path];
    }
  };
  kept.keep = [&](const std::string &path) {
    steps.push_back(std::string(locked ? "locked " : "") + "keep");
    std::ifstream in(path, std::ios::binary);
    storage[path].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  };
  console::setKeptStorage(kept);
  finishGame(380, "One");
  console::setKeptStorage({});
  EXPECT_EQ(storage[dir.file("high")],
            "A\r\n 500\r\nB\r\n 400\r\nOne\r\n 380\r\nTwo\r\n 350\r\nC\r\n 300\r\n");
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back(), "locked keep");
  EXPECT_EQ(steps[steps.size() - 2], "locked read");
}

const std::string WAITING = "Waiting for another game to let go of the high scores.....";

// The other game's console, whose time goes on only when this process says
// so once it shows that it waits for the lock: meanwhile this game may do
// what it likes with the table, and the other game cannot give up waiting.
class HeldUpBackend : public test::ForwardingBackend {
 public:
  HeldUpBackend(int waitsFd, int goOnFd) : waitsFd_(waitsFd), goOnFd_(goOnFd) {}
  void idle(double maxSeconds) override {
    if (!toldWaiting_ && test::screenHolds(WAITING)) {
      toldWaiting_ = true;
      char byte = 0;
      if (::write(waitsFd_, "w", 1) != 1 || ::read(goOnFd_, &byte, 1) != 1) ::_exit(4);
    }
    inner().idle(maxSeconds);
  }

 private:
  int waitsFd_, goOnFd_;
  bool toldWaiting_ = false;
};

TEST_F(TwoGamesTest, ASaveWaitsWhileAnotherGameUpdatesTheTable) {
  // The other game starts before the lock is taken, so as not to share it,
  // and saves when told to.
  int go[2], waits[2], goOn[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(waits), 0);
  ASSERT_EQ(::pipe(goOn), 0);
  pid_t child = ::fork();
  if (child == 0) {
    char byte = 0;
    if (::read(go[0], &byte, 1) != 1) ::_exit(3);
    HeldUpBackend heldUp(waits[1], goOn[0]);
    console::installBackend(&heldUp);
    try {
      finishGame(350, "Two");
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  ::close(waits[1]);
  std::optional<console::FileUpdateLock> lock;
  lock.emplace("high");
  ASSERT_TRUE(lock->held());
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  // Until the other game shows that it waits for the lock; it must not
  // finish without it.
  char byte = 0;
  pollfd waiting{waits[0], POLLIN, 0};
  constexpr int GIVE_UP_MS = 20000;  // only when the other game is stuck in the lock
  if (::poll(&waiting, 1, GIVE_UP_MS) != 1 || ::read(waits[0], &byte, 1) != 1) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    FAIL() << "the other game saved without waiting for the lock";
  }
  EXPECT_EQ(dir.read("high"), START_TABLE);
  // Meanwhile this game saves its own score, replacing the file.
  placeNewScore(380);
  highScores.entries[3].name = "One";
  saveHighScores();
  lock.reset();
  ASSERT_EQ(::write(goOn[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(dir.read("high"), "A\r\n 500\r\nB\r\n 400\r\nOne\r\n 380\r\nTwo\r\n 350\r\nC\r\n 300\r\n");
}

constexpr unsigned PLAYER = 4242;
const std::string ERASED_TABLE = " \r\n \r\n \r\n \r\n \r\n \r\n \r\n \r\n \r\n \r\n";
constexpr unsigned OTHER = 4343;

// Another user who may read "high" locks it and never lets go. The save
// of a new score and the erase wait a few seconds of the game's clock,
// showing that they wait, and then go on without the lock: the table is
// written all the same, and nothing hangs.
TEST_F(TwoGamesTest, ALockHeldForEverHoldsUpTheSaveAndTheEraseOnlyAFewSeconds) {
  if (::geteuid() != 0) GTEST_SKIP() << test::NOT_SUPER_USER;
  ASSERT_EQ(::chown(dir.path().c_str(), PLAYER, PLAYER), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  struct Case {
    const char *name;
    std::function<void()> step;
    std::string tableAfter;
  };
  const Case cases[] = {
      {"NewScore", [] { finishGame(450, "One"); },
       "A\r\n 500\r\nOne\r\n 450\r\nB\r\n 400\r\nC\r\n 300\r\nD\r\n 200\r\n"},
      {"Erase",
       [] {
         hl::scheduleKey("c", hl::now() + 1.0);
         showHighScores();
       },
       ERASED_TABLE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("high", START_TABLE);
    ASSERT_EQ(::chown(dir.file("high").c_str(), PLAYER, PLAYER), 0);
    ASSERT_EQ(::chmod(dir.file("high").c_str(), 0644), 0);
    test::LockHolder holder(dir.file("high"), OTHER);
    ASSERT_TRUE(holder.held());
    std::string result = test::inChildAsUser(PLAYER, [&] {
      ::alarm(30);  // only when the save waits for ever
      test::ScreenWatch watch(WAITING);
      c.step();
      std::string problems;
      if (!watch.seen()) return std::string("no sign that the game waits");
      double waited = watch.lastSeen() - watch.firstSeen();
      if (waited < 4 || waited > 6) problems += "waited " + std::to_string(waited) + " s; ";
      if (test::screenHolds(WAITING)) problems += "the waiting message stays; ";
      return problems;
    });
    EXPECT_EQ(result, "");
    EXPECT_EQ(dir.read("high"), c.tableAfter);
  }
}

}  // namespace
}  // namespace twf
