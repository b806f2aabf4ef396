// Shipped levels played through the real game from start-up, the keys taken
// from the level checker's route: the menu, the level dialog, the title, the
// reveal, the route's moves with plans counting down on the status row,
// "Good Job !!!" and the next level starting with the score carried over.
// The game taking the last plan with the route's last step shows that the
// checker and the game agree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/display.h"
#include "common/glyphs.h"
#include "common/keys.h"
#include "common/level_file.h"
#include "console/backend.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "console/journal/journal.h"
#include "game/engine/cells.h"
#include "game/engine/enemies.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"
#include "game/flow/level_loading.h"
#include "game/flow/run_state.h"
#include "levelcheck/level_check.h"
#include "tests/support/game_harness.h"
#include "tests/support/key_script.h"
#include "tests/support/poll_answerer.h"
#include "tests/tools/level_fixture.h"

namespace twf {
namespace {

namespace hl = console::headless;
namespace journal = console::journal;

const std::string MENU = "Please choose 1 - 5 :";
const std::string DIALOG = "Play Level Number";
const std::string CONFIRM = "Please confirm";
const std::string COMPLETE = "Good Job !!!";
constexpr int BLINK = 128;
constexpr int FIRST_PLAYFIELD_ROW = 2, LAST_PLAYFIELD_ROW = 23;

std::string shippedLevel(int n) { return test::sourceRoot() + "/data/" + levelFileName(std::to_string(n)); }

bool blinkingPlayerAt(int row, int col) {
  return console::readCell(row, col) == '#' && (console::readCellColor(row, col) & BLINK) != 0;
}

// A blinking "#" on the playfield: the player waits for a level's first key.
bool playerBlinks() {
  for (int r = FIRST_PLAYFIELD_ROW; r <= LAST_PLAYFIELD_ROW; ++r) {
    for (int c = 2; c <= 79; ++c)
      if (blinkingPlayerAt(r, c)) return true;
  }
  return false;
}

bool rowHasContent(int row) {
  for (int c = 2; c <= 79; ++c)
    if (console::readCell(row, c) != ' ') return true;
  return false;
}

// The number after a label on the status row; -1 when the label is absent.
long statusNumber(const std::string &labelUtf8) {
  std::string row = hl::rowUtf8(25);
  std::size_t at = row.find(labelUtf8);
  if (at == std::string::npos) return -1;
  return std::strtol(row.c_str() + at + labelUtf8.size(), nullptr, 10);
}

long plansShown() { return statusNumber("■ ="); }
long scoreShown() { return statusNumber("Score :"); }

// The level's picture at a playfield cell, as loaded: the objects, not the
// actors or the plans taken.
char pictureAt(int row, int col) {
  if (row < FIRST_PLAYFIELD_ROW || row > LAST_PLAYFIELD_ROW || col < 2) return '?';
  const std::string &text = runState.rows[row - 1];
  std::size_t at = static_cast<std::size_t>(col - 2);
  return at < text.size() ? text[at] : '?';
}

// A text to wait for on the screen and the key to press once it shows.
struct ScreenKey {
  std::string textUtf8;
  std::string key;
};

// What the run showed and did, for the checks after it.
struct Playthrough {
  enum class Phase { Opening, FirstKey, Route, NextLevel, Closing };

  int levelNumber;
  std::string title, nextTitle;
  bool removeEnemies = false;
  std::vector<RouteStep> route;
  CellPos start;
  int seed = 1;

  Phase phase = Phase::Opening;
  std::vector<ScreenKey> opening, closing;
  std::size_t screenKeysDone = 0;
  bool inTick = false;
  std::size_t nextStep = 0;
  const RouteStep *current = nullptr;
  std::size_t jumpTicks = 0;   // of the current step's jump
  std::string pendingJumpKey;  // for the key read after the jump's tick

  bool titleSeen = false, revealing = false, nextTitleSeen = false;
  std::vector<std::string> trace;    // each step with the player's cell before it
  std::map<int, int> rowFirstShown;  // playfield row -> idle count when it got content
  int idles = 0;
  std::vector<std::string> jumpMismatches;
  std::set<char> passed;  // the level's picture at the player's cell, tick by tick
  bool jumped = false;
  std::vector<long> plansCountdown;  // each new plan count on the status row
  std::vector<long> scoreAtCount;    // the score shown with it
  std::size_t stepsWhenComplete = 0;
  long lastScore = -1;  // on the status row while the route is played
  long scoreAtCompletion = -1;
  long scoreAtNextLevel = -1;
  int nextLevelNumber = 0;

  explicit Playthrough(int number) : levelNumber(number) {
    opening = {{MENU, "1"}};
    for (char digit : std::to_string(number)) opening.push_back({DIALOG, std::string(1, digit)});
    opening.push_back({DIALOG, KEY_ENTER});
    closing = {{MENU, "5"}, {CONFIRM, "y"}};
  }

  bool finished() const { return phase == Phase::Closing && screenKeysDone == closing.size(); }

  void finishJumpStep() {
    if (current && jumpTicks < current->jumpKeys.size())
      jumpMismatches.push_back("step " + std::to_string(nextStep) + " jump \"" + current->jumpKeys +
                               "\" had " + std::to_string(jumpTicks) + " ticks");
  }

  // The game's tick, as the checker sees it: each tick of a jump chooses the
  // key for the key read after it (the top of the jump reads none, so its
  // key goes unused). The enemy tick polls the keyboard too and drops what
  // it reads, so no key is given while a tick runs.
  void tick(const std::function<void()> &inner) {
    struct Lower {
      bool &flag;
      ~Lower() { flag = false; }
    } lower{inTick};
    inTick = true;
    pendingJumpKey.clear();
    passed.insert(pictureAt(play.playerRow, play.playerCol));
    if (play.jumping) {
      jumped = true;
      std::size_t index = jumpTicks++;
      if (current && index < current->jumpKeys.size()) pendingJumpKey = routeKey(current->jumpKeys[index]);
    }
    inner();
  }

  void noteStatus() {
    long left = plansShown();
    if (left >= 0 && (plansCountdown.empty() || plansCountdown.back() != left)) {
      plansCountdown.push_back(left);
      scoreAtCount.push_back(scoreShown());
    }
  }

  // The checker plays without enemies: they leave the screen and are parked
  // off it, where every cell round them is a wall.
  void takeEnemiesAway() {
    for (int k = 1; k <= ENEMY_COUNT; ++k) {
      drawCell(play.enemyRow[k], play.enemyCol[k], SPACE, display.tileColor);
      play.enemyRow[k] = 0;
      play.enemyCol[k] = 0;
    }
  }

  std::string routeAnswer() {
    if (play.jumping) return std::exchange(pendingJumpKey, std::string());
    noteStatus();
    if (nextStep == route.size()) return {};  // the level should be ending
    finishJumpStep();
    current = &route[nextStep++];
    jumpTicks = 0;
    trace.push_back(std::to_string(nextStep) + " " + describeRoute({*current}) + " from " +
                    std::to_string(play.playerRow) + "," + std::to_string(play.playerCol));
    return routeKey(current->key);
  }

  std::string screenKey(const std::vector<ScreenKey> &keys) {
    if (screenKeysDone == keys.size() || !test::screenShows(keys[screenKeysDone].textUtf8)) return {};
    return keys[screenKeysDone++].key;
  }

  std::string answer() {
    if (inTick) return {};
    switch (phase) {
      case Phase::Opening: {
        std::string key = screenKey(opening);
        if (screenKeysDone == opening.size()) phase = Phase::FirstKey;
        return key;
      }
      case Phase::FirstKey:
        if (!blinkingPlayerAt(start.row, start.col)) return {};
        if (removeEnemies) takeEnemiesAway();
        playPolicy.tick = [this, inner = playPolicy.tick] { tick(inner); };
        console::seedRandom(seed);
        noteStatus();
        phase = Phase::Route;
        return "x";
      case Phase::Route:
        return routeAnswer();
      case Phase::NextLevel: {
        if (!playerBlinks()) return {};
        nextLevelNumber = runState.levelNumber;
        scoreAtNextLevel = scoreShown();
        phase = Phase::Closing;
        screenKeysDone = 0;
        return KEY_ESC;
      }
      case Phase::Closing:
        return screenKey(closing);
    }
    return {};
  }

  static bool titleShows(int number, const std::string &text) {
    return hl::rowUtf8(TITLE_LABEL_ROW).find("Level " + std::to_string(number)) != std::string::npos &&
           hl::rowUtf8(TITLE_ROW).find(text) != std::string::npos;
  }

  // At every rest of the program: the titles and the reveal's order.
  void look() {
    ++idles;
    if (phase == Phase::FirstKey) {
      if (titleShows(levelNumber, title)) titleSeen = true;
      // The title's last step leaves it written in black; the reveal clears it.
      if (titleSeen && !titleShows(levelNumber, title)) revealing = true;
      for (int row = FIRST_PLAYFIELD_ROW; row <= LAST_PLAYFIELD_ROW && revealing; ++row)
        if (!rowFirstShown.count(row) && rowHasContent(row)) rowFirstShown[row] = idles;
    }
    if (phase == Phase::Route) {
      long score = scoreShown();
      if (score >= 0) lastScore = score;
    }
    // The picture shows while the program waits on the clock. A route that
    // ended too early shows up as steps left over.
    if (phase == Phase::Route && test::screenShows(COMPLETE)) {
      finishJumpStep();
      stepsWhenComplete = nextStep;
      scoreAtCompletion = lastScore;
      phase = Phase::NextLevel;
    }
    if (phase == Phase::NextLevel && titleShows(levelNumber + 1, nextTitle)) nextTitleSeen = true;
  }
};

struct ShippedLevelCase {
  int number;
  bool removeEnemies;  // some enemy could reach the route
  std::string passed;  // objects the route must go through (UTF-8), besides space
  bool jumps;          // the route must jump
};

std::string describe(const std::set<char> &cells) {
  std::string text;
  for (char c : cells) text += console::utf8FromCp437(std::string(1, c));
  return text;
}

std::string readAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replays a recording of the game headless in an empty directory.
journal::ReplayOutcome replayGame(const std::string &text) {
  test::TempDir empty;
  test::resetGame(empty, false, 900);
  std::string message;
  if (!journal::startReplayFromText(text, "twfgame", {}, message)) return {false, 1, message};
  journal::ReplayOutcome outcome;
  hl::run([&] { outcome = journal::replayRun([] { startGame(); }); });
  return outcome;
}

void playShippedLevel(const test::TempDir &dir, const ShippedLevelCase &level) {
  for (int n : {level.number, level.number + 1}) {
    std::string name = levelFileName(std::to_string(n));
    dir.write(name, test::shippedFile(name));
  }
  LevelCheck check = checkLevelFile(shippedLevel(level.number));
  ASSERT_TRUE(check.completable()) << describeCheck(check);
  ASSERT_FALSE(check.route.empty());
  test::resetGame(dir, false, 900);

  Playthrough run(level.number);
  run.title = check.title;
  run.nextTitle = readLevelFileForPlay(shippedLevel(level.number + 1)).title;
  run.removeEnemies = level.removeEnemies;
  run.route = check.route;
  run.start = check.player;
  hl::RunResult result;
  // Taking the enemies away is no input of the game's: such a run cannot be
  // replayed from its recording.
  const bool recorded = !level.removeEnemies;
  std::string message;
  if (recorded) {
    ASSERT_TRUE(journal::startRecording(dir.file("run.twfr"), "twfgame", "test", message)) << message;
  }
  {
    test::PollAnswerer answerer([&run] { return run.answer(); }, [&run] { run.look(); });
    try {
      result = hl::run([] { journal::recordRun([] { startGame(); }); });
    } catch (const hl::VirtualTimeout &) {
      journal::stop();
      ADD_FAILURE() << "waited for ever after route step " << run.nextStep << " of " << run.route.size()
                    << "\n"
                    << hl::screenDump();
    }
  }
  EXPECT_EQ(result.exitStatus, 0) << result.report;
  EXPECT_TRUE(run.finished()) << hl::screenDump();
  if (recorded) {
    const std::string finalScreen = hl::screenDump();
    const std::string recording = dir.read("run.twfr");
    journal::ReplayOutcome outcome = replayGame(recording);
    EXPECT_TRUE(outcome.inStep) << outcome.message;
    EXPECT_EQ(hl::screenDump(), finalScreen);
    // TWF_WRITE_RECORDINGS names a directory to write the kept recordings
    // of these playthroughs afresh.
    if (const char *out = std::getenv("TWF_WRITE_RECORDINGS")) {
      std::ofstream(std::string(out) + "/shipped_level" + std::to_string(level.number) + ".twfr",
                    std::ios::binary)
          << recording;
    }
  }

  EXPECT_TRUE(run.titleSeen);
  // The reveal: rows appear from the middle outwards, not all at once.
  ASSERT_FALSE(run.rowFirstShown.empty());
  auto distance = [](int row) { return std::abs(2 * row - 25); };
  for (const auto &[row, at] : run.rowFirstShown) {
    for (const auto &[other, otherAt] : run.rowFirstShown) {
      if (distance(row) < distance(other)) {
        EXPECT_LE(at, otherAt) << "row " << row << " after row " << other;
      }
    }
  }
  EXPECT_LT(run.rowFirstShown.begin()->second, run.rowFirstShown.rbegin()->second);

  // Every step of the route was played, the jumps with all their ticks, and
  // the last plan was taken by the last step.
  EXPECT_EQ(run.stepsWhenComplete, run.route.size()) << describeRoute(run.route);
  if (!run.jumpMismatches.empty()) {
    std::string steps;
    for (const std::string &line : run.trace) steps += line + "\n";
    ADD_FAILURE() << run.jumpMismatches.front() << "\n" << steps;
  }
  std::string passed = describe(run.passed);
  for (const std::string &cell : {std::string(" "), level.passed}) {
    for (std::size_t i = 0; i < cell.size();) {
      std::size_t length = (static_cast<unsigned char>(cell[i]) < 0x80) ? 1 : 3;
      EXPECT_NE(passed.find(cell.substr(i, length)), std::string::npos) << "passed only \"" << passed << "\"";
      i += length;
    }
  }
  if (level.jumps) {
    EXPECT_TRUE(run.jumped);
  }

  // The plans counted down, 50 points each from a score of 0.
  const long plans = static_cast<long>(check.plans.size());
  ASSERT_FALSE(run.plansCountdown.empty());
  EXPECT_EQ(run.plansCountdown.front(), plans);
  EXPECT_EQ(run.scoreAtCount.front(), 0);
  EXPECT_EQ(run.plansCountdown.back(), 1);
  for (std::size_t i = 1; i < run.plansCountdown.size(); ++i) {
    EXPECT_LT(run.plansCountdown[i], run.plansCountdown[i - 1]);
    EXPECT_EQ(run.scoreAtCount[i], 50 * (plans - run.plansCountdown[i]))
        << "with " << run.plansCountdown[i] << " plans left";
  }

  EXPECT_TRUE(run.nextTitleSeen);
  EXPECT_EQ(run.nextLevelNumber, level.number + 1);
  // The last plan earns nothing when taken: its points come with the next
  // level's first status, the score being carried over.
  EXPECT_EQ(run.scoreAtCompletion, 50 * (plans - 1));
  EXPECT_EQ(run.scoreAtNextLevel, run.scoreAtCompletion + 50);
}

class ShippedPlaythrough : public test::GameTest {
 protected:
  void TearDown() override { journal::stop(); }
};

// In the first level the enemies are shut in their pen.
TEST_F(ShippedPlaythrough, FirstLevelFollowsTheCheckersRouteToTheEndAndIntoLevelTwo) {
  playShippedLevel(dir, {1, false, "", false});
}

// Ladders; ropes and falls through floors; jumps to ropes; a journey over
// every kind of object. Where an enemy roams the route's floors the enemies
// are taken away, as the checker takes them.
TEST_F(ShippedPlaythrough, LevelsWithLaddersRopesWallsAndJumpsFollowTheCheckersRoute) {
  const std::vector<ShippedLevelCase> levels = {
      {2, false, "├─┤", false}, {7, true, "─┤", false}, {8, true, "─", true}, {14, true, "├─┤║", true}};
  for (const ShippedLevelCase &level : levels) {
    SCOPED_TRACE("level " + std::to_string(level.number));
    test::TempDir levelDir;
    test::installDataFiles(levelDir);
    playShippedLevel(levelDir, level);
  }
}

// The kept recordings play on the game of today to their end in step: the
// playthroughs through the level and into the next, and level 3 played to
// its end in a terminal at a person's pace, its wanderers drawing random
// numbers.
TEST_F(ShippedPlaythrough, KeptRecordingsReplayInStep) {
  struct Kept {
    std::string file;
    std::vector<std::string> levels;
  };
  const std::vector<Kept> kept = {{"shipped_level1.twfr", {"level1.pic", "level2.pic"}},
                                  {"shipped_level2.twfr", {"level2.pic", "level3.pic"}},
                                  {"terminal_level3.twfr", {"level3.pic", "level4.pic"}}};
  for (const Kept &k : kept) {
    SCOPED_TRACE(k.file);
    const std::string path = test::sourceRoot() + "/tests/recordings/" + k.file;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    journal::ReplayOutcome outcome = replayGame(readAll(path));
    EXPECT_TRUE(outcome.inStep) << outcome.message;
    std::vector<std::string> levels;
    for (const std::string &name : journal::filesRead())
      if (name.rfind("level", 0) == 0) levels.push_back(name);
    EXPECT_EQ(levels, k.levels);
  }
}

}  // namespace
}  // namespace twf
