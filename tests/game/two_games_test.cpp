// Two games at once, each a process of its own, both ending with a high
// score: neither score is lost.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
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

// Whether process pid waits for a lock (the kernel's list of locks).
bool waitsForALock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, arrow, kind, advisory, mode, owner;
    fields >> number >> arrow >> kind >> advisory >> mode >> owner;
    if (arrow == "->" && owner == std::to_string(pid)) return true;
  }
  return false;
}

TEST_F(TwoGamesTest, ASaveWaitsWhileAnotherGameUpdatesTheTable) {
  // The other game starts before the lock is taken, so as not to share it,
  // and saves when told to.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(go[1]);
    char byte = 0;
    if (::read(go[0], &byte, 1) != 1) ::_exit(3);
    try {
      finishGame(350, "Two");
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  ::close(go[0]);
  std::optional<console::FileUpdateLock> lock;
  lock.emplace("high");
  ASSERT_TRUE(lock->held());
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  ::close(go[1]);
  // Until the other game waits for the lock; it must not finish without it.
  bool waited = false;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (!waited && std::chrono::steady_clock::now() < giveUp) {
    waited = waitsForALock(child);
    if (!waited && ::waitpid(child, &status, WNOHANG) == child) break;
  }
  if (!waited) ::kill(child, SIGKILL);
  ASSERT_TRUE(waited) << "the other game saved without waiting for the lock";
  // Meanwhile this game saves its own score, replacing the file.
  placeNewScore(380);
  highScores.entries[3].name = "One";
  saveHighScores();
  lock.reset();
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(dir.read("high"), "A\r\n 500\r\nB\r\n 400\r\nOne\r\n 380\r\nTwo\r\n 350\r\nC\r\n 300\r\n");
}

}  // namespace
}  // namespace twf
