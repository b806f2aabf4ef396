// Runs of the real game and editor in a pseudo-terminal cut off every way a
// program can be (a hang-up, SIGTERM, SIGKILL), then brought back at the
// next start: the box that offers them, the screen as it stood, the run
// going on to the level's end, the files written once; a live run is never
// offered, a damaged journal is refused with the reason, and Esc keeps the
// run as cut-off.twfr, which replays in step.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/data_files.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/pty_child.h"
#include "tests/terminal/support.h"

using namespace twf::test;

namespace {

const char *const RIGHT = "\x1bOC";
const char *const DOWN = "\x1bOB";
const char *const INSERT = "\x1b[2~";
const char *const F1 = "\x1bOP";
const char *const MENU_PROMPT = "Please choose 1 - 5";
const char *const EDITOR_MENU = "<L>oad a Level";
const char *const NAME_PROMPT = "Please enter your name";
const char *const GOES_ON = "Enter goes on, Esc lets it go";
const char *const CANNOT_GO_ON = "A run that was cut off cannot go on:";

struct PlayDir {
  TempDir dir;
  explicit PlayDir(const std::vector<int> &planCols = {12, 14}) {
    installDataFiles(dir);
    dir.write("level1.pic", walledInLevel(planCols, "Two Steps"));
  }
  std::vector<std::string> journals() const {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
      std::string name = entry.path().filename().string();
      if (name.rfind("journal-", 0) == 0) names.push_back(name);
    }
    return names;
  }
};

// What a key did reaches the journal on the disk at the program's next
// wait, after the screen has shown it, and the journal grows again every
// second of waiting: waits until the one journal there has grown, so that
// a cut from now on keeps what the screen shows.
bool journalCaughtUp(const PlayDir &play) {
  const std::vector<std::string> names = play.journals();
  if (names.size() != 1) return false;
  const std::string path = play.dir.file(names[0]);
  std::error_code error;
  const auto before = std::filesystem::file_size(path, error);
  for (int i = 0; i < 500; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto now = std::filesystem::file_size(path, error);
    if (!error && now > before) return true;
  }
  return false;
}

// A program started in the directory; waits until the screen shows shown.
std::unique_ptr<PtyChild> start(const PlayDir &play, const std::string &name, const std::string &shown) {
  PtyOptions options;
  options.directory = play.dir.path();
  options.env.emplace_back("TARNWICKFELL_DIR", play.dir.path());
  auto child = std::make_unique<PtyChild>(program(name), options);
  EXPECT_TRUE(child->waitForScreen(shown)) << child->screen().text() << child->errors();
  return child;
}

// The enemies' tick takes keys too and drops all but Insert, so a key in
// play may be lost: press it again until the screen shows its effect.
bool pressUntil(PtyChild &child, const std::string &key, const std::string &shown) {
  for (int tries = 0; tries < 10; ++tries) {
    child.type(key);
    if (child.waitForScreen(shown, 1.0)) return true;
  }
  return false;
}

void enterPlay(PtyChild &child) {
  child.type("1");
  ASSERT_TRUE(child.waitForScreen("Play Level Number:")) << child.screen().text();
  child.type("1\r");
  ASSERT_TRUE(child.waitForScreen("Score :", 20.0)) << child.screen().text();
  child.type(DOWN);
  child.settle(0.3);
}

// The player walks right until the status line shows score.
bool walkUntilScore(PtyChild &child, const std::string &score) {
  return pressUntil(child, RIGHT, "Score :" + std::string(7 - score.size(), ' ') + score);
}

// Waits until the screen no longer shows text.
bool waitGone(PtyChild &child, const std::string &text) {
  for (int i = 0; i < 100 && child.screen().contains(text); ++i) child.settle(0.05);
  return !child.screen().contains(text);
}

// Waits until the whole screen shows text (the editor's cursor blinks, so
// a screen taken at one moment may show it and the next not).
bool showsWhole(PtyChild &child, const std::string &text) {
  for (int i = 0; i < 200 && child.screen().text() != text; ++i) child.settle(0.05);
  return child.screen().text() == text;
}

// Waits until the name is asked for and its field takes keys: the prompt
// is written before the keyboard is flushed, the cursor goes up to the new
// entry's row after. Looks for up to tries times 50 ms.
bool nameFieldReady(PtyChild &child, int tries = 400) {
  auto ready = [&child] {
    const VirtualScreen &screen = child.screen();
    return screen.contains(NAME_PROMPT) && !screen.contains(GOES_ON) && screen.cursorVisible() &&
           screen.cursorRow() < 18;
  };
  for (int i = 0; i < tries && !ready(); ++i) child.settle(0.05);
  return ready();
}

void cutOff(PtyChild &child, int signalNumber) {
  child.sendSignal(signalNumber);
  int status = child.waitForExit(5.0);
  ASSERT_NE(status, -1) << "still running after the signal";
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
}

// The screen as text, the pause's blinking "P" left out: it shows in one
// phase and not in the other.
std::string steadyText(const PtyChild &child) {
  std::string text;
  for (int row = 1; row <= 25; ++row) {
    std::string line = child.screen().row(row);
    if (row == 25) std::replace(line.begin(), line.end(), 'P', ' ');
    text += line + "\n";
  }
  return text;
}

TEST(CutOffRun, APausedGameComesBackCellForCellAndPlaysOnToTheLevelsEnd) {
  struct Case {
    const char *name;
    int signalNumber;
  };
  for (const Case &c : {Case{"hang-up", SIGHUP}, Case{"SIGTERM", SIGTERM}, Case{"SIGKILL", SIGKILL}}) {
    SCOPED_TRACE(c.name);
    PlayDir play({12, 14, 16});
    auto child = start(play, "twfgame", MENU_PROMPT);
    enterPlay(*child);
    ASSERT_TRUE(walkUntilScore(*child, "50")) << child->screen().text();
    child->type(INSERT);
    child->settle(0.5);
    const std::string before = steadyText(*child);
    ASSERT_TRUE(journalCaughtUp(play));
    cutOff(*child, c.signalNumber);
    ASSERT_EQ(play.journals().size(), 1u);

    auto again = start(play, "twfgame", GOES_ON);
    EXPECT_TRUE(again->screen().contains("A game was cut off in level 1, \"Two Steps\":"))
        << again->screen().text();
    EXPECT_TRUE(again->screen().contains("score 50, 2 plans left.")) << again->screen().text();
    again->type("\r");
    EXPECT_TRUE(waitGone(*again, GOES_ON)) << again->screen().text();
    again->settle(0.5);
    EXPECT_EQ(steadyText(*again), before);
    // Still paused: the first key goes on, then the player walks on to
    // the last plan, which ends the level (its points are not counted).
    again->type("x");
    again->settle(0.3);
    ASSERT_TRUE(walkUntilScore(*again, "100")) << again->screen().text();
    ASSERT_TRUE(pressUntil(*again, RIGHT, "Good Job")) << again->screen().text();
    EXPECT_TRUE(nameFieldReady(*again)) << again->screen().text();
    again->type("Zed\r");
    EXPECT_TRUE(again->waitForScreen(MENU_PROMPT, 20.0)) << again->screen().text();
    const std::string high = play.dir.read("high");
    EXPECT_EQ(occurrences(high, "Zed"), 1u) << high;
    EXPECT_NE(high.find(" 150\r\n"), std::string::npos) << high;  // the last plan counted at the end
    again->type("5");
    ASSERT_TRUE(again->waitForScreen("Please confirm")) << again->screen().text();
    again->type("y");
    EXPECT_NE(again->waitForExit(5.0), -1);
    EXPECT_TRUE(play.journals().empty());
  }
}

TEST(CutOffRun, AGameKilledInPlayComesBackPaused) {
  PlayDir play({12, 14, 16});
  auto child = start(play, "twfgame", MENU_PROMPT);
  enterPlay(*child);
  ASSERT_TRUE(walkUntilScore(*child, "50")) << child->screen().text();
  ASSERT_TRUE(journalCaughtUp(play));
  cutOff(*child, SIGKILL);

  auto again = start(play, "twfgame", GOES_ON);
  EXPECT_TRUE(again->screen().contains("score 50, 2 plans left.")) << again->screen().text();
  again->type("\r");
  ASSERT_TRUE(waitGone(*again, GOES_ON)) << again->screen().text();
  again->settle(0.3);
  const std::string resumed = steadyText(*again);
  // Right while paused only goes on; the next Right walks.
  again->type(RIGHT);
  again->settle(0.5);
  EXPECT_EQ(steadyText(*again), resumed);
  ASSERT_TRUE(walkUntilScore(*again, "100")) << again->screen().text();
  ASSERT_TRUE(pressUntil(*again, RIGHT, "Good Job")) << again->screen().text();
}

TEST(CutOffRun, AnUnsavedLevelInTheEditorComesBackInTheGameStartedNext) {
  PlayDir play;
  auto editor = start(play, "twfmake", EDITOR_MENU);
  for (int i = 0; i < 3; ++i) editor->type(RIGHT);
  editor->type(F1);
  editor->settle(0.5);
  const std::string drawn = editor->screen().text();
  ASSERT_NE(drawn.find("\u251c\u2500\u2524"), std::string::npos) << drawn;  // the ladder
  cutOff(*editor, SIGHUP);

  // The game started next hands over to the editor to offer its run.
  auto again = start(play, "twfgame", GOES_ON);
  EXPECT_TRUE(again->screen().contains("The level editor was cut off editing a new level,"))
      << again->screen().text();
  EXPECT_TRUE(again->screen().contains("not saved.")) << again->screen().text();
  again->type("\r");
  EXPECT_TRUE(waitGone(*again, GOES_ON)) << again->screen().text();
  showsWhole(*again, drawn);
  EXPECT_EQ(again->screen().text(), drawn);
  // Still unsaved: clearing asks first.
  again->type("c");
  EXPECT_TRUE(again->waitForScreen("Are you sure you want to clear")) << again->screen().text();
}

TEST(CutOffRun, EscKeepsTheRunAsCutOffTwfrWhichReplaysInStepAndIsNotOfferedAgain) {
  PlayDir play;
  auto child = start(play, "twfgame", MENU_PROMPT);
  enterPlay(*child);
  ASSERT_TRUE(walkUntilScore(*child, "50")) << child->screen().text();
  ASSERT_TRUE(journalCaughtUp(play));
  cutOff(*child, SIGHUP);

  auto again = start(play, "twfgame", GOES_ON);
  again->type("\x1b");
  EXPECT_TRUE(again->waitForScreen(MENU_PROMPT)) << again->screen().text();
  EXPECT_TRUE(play.dir.exists("cut-off.twfr"));
  // The run of this start is the only journal left.
  EXPECT_EQ(play.journals().size(), 1u);
  again->type("5");
  ASSERT_TRUE(again->waitForScreen("Please confirm")) << again->screen().text();
  again->type("y");
  EXPECT_NE(again->waitForExit(5.0), -1);
  EXPECT_TRUE(play.journals().empty());

  Finished replay =
      runCommand(program("twfgame") + " --replay " + play.dir.file("cut-off.twfr") + " --check");
  EXPECT_NE(replay.output.find("score 50"), std::string::npos) << replay.output;
  EXPECT_NE(replay.output.find("without its end mark (the recorded run was cut off there)"),
            std::string::npos)
      << replay.output;
  EXPECT_EQ(replay.output.find("out of step"), std::string::npos) << replay.output;

  auto third = start(play, "twfgame", MENU_PROMPT);
  EXPECT_FALSE(third->screen().contains(GOES_ON));
}

TEST(CutOffRun, TheRunOfAProgramStillRunningIsNeverOffered) {
  PlayDir play;
  auto first = start(play, "twfgame", MENU_PROMPT);
  enterPlay(*first);
  ASSERT_TRUE(walkUntilScore(*first, "50")) << first->screen().text();
  ASSERT_TRUE(journalCaughtUp(play));
  auto second = start(play, "twfgame", MENU_PROMPT);
  second->settle(0.3);
  EXPECT_FALSE(second->screen().contains(GOES_ON)) << second->screen().text();
  EXPECT_EQ(play.journals().size(), 2u);
  // Once the first is cut off, a third start offers its run, not the
  // second's, which still runs.
  cutOff(*first, SIGKILL);
  auto third = start(play, "twfgame", GOES_ON);
  EXPECT_TRUE(third->screen().contains("score 50, 1 plans left.")) << third->screen().text();
}

// Ways a journal goes bad: the screen at its last key differs, another
// version made it, a token is damaged.
enum class Damage { Screen, Version, Token };

std::string damaged(std::string text, Damage damage) {
  if (damage == Damage::Screen) {
    text.replace(text.rfind('#') + 1, 8, "00000000");
  } else if (damage == Damage::Version) {
    text.replace(text.find('\n') - 3, 3, "0.9");
  } else {
    text[text.rfind('k')] = '?';
  }
  return text;
}

TEST(CutOffRun, AJournalThatCannotGoOnIsRefusedWithTheReason) {
  struct Case {
    const char *name;
    Damage damage;
    const char *reason;
    const char *key;  // Enter keeps it, Esc throws it away
    bool kept;
  };
  const std::vector<Case> cases = {
      {"a screen that differs", Damage::Screen, "replay out of step", "\x1b", false},
      {"another version", Damage::Version, "it was made by twfgame 0.9", "\r", true},
      {"damaged", Damage::Token, "damaged", "\x1b", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PlayDir play;
    auto child = start(play, "twfgame", MENU_PROMPT);
    enterPlay(*child);
    ASSERT_TRUE(walkUntilScore(*child, "50")) << child->screen().text();
    ASSERT_TRUE(journalCaughtUp(play));
    cutOff(*child, SIGKILL);
    ASSERT_EQ(play.journals().size(), 1u);
    const std::string name = play.journals()[0];
    play.dir.write(name, damaged(play.dir.read(name), c.damage));

    auto again = start(play, "twfgame", CANNOT_GO_ON);
    again->settle(0.3);
    EXPECT_TRUE(again->screen().contains(c.reason)) << again->screen().text();
    again->type(c.key);
    EXPECT_TRUE(again->waitForScreen(MENU_PROMPT)) << again->screen().text();
    EXPECT_EQ(play.dir.exists("cut-off.twfr"), c.kept);
    EXPECT_EQ(play.dir.read("high"), shippedFile("high"));  // nothing of it written
    // The journal is gone; the one left is this start's.
    EXPECT_EQ(play.journals().size(), 1u);
    EXPECT_NE(play.journals()[0], name);
  }
}

TEST(CutOffRun, AHighScoreEnteredJustBeforeTheCutIsOnTheTableOnce) {
  // Cut at several moments after the name's Enter: before it is read,
  // while the table is written, after.
  for (int delayMs : {0, 10, 100}) {
    SCOPED_TRACE(delayMs);
    PlayDir play;
    auto child = start(play, "twfgame", MENU_PROMPT);
    enterPlay(*child);
    ASSERT_TRUE(walkUntilScore(*child, "50")) << child->screen().text();
    ASSERT_TRUE(pressUntil(*child, RIGHT, "Good Job")) << child->screen().text();
    ASSERT_TRUE(nameFieldReady(*child)) << child->screen().text();
    child->type("Zed\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    cutOff(*child, SIGKILL);

    PtyOptions options;
    options.directory = play.dir.path();
    options.env.emplace_back("TARNWICKFELL_DIR", play.dir.path());
    PtyChild again(program("twfgame"), options);
    for (int i = 0; i < 200 && !again.screen().contains(GOES_ON) && !again.screen().contains(MENU_PROMPT);
         ++i)
      again.settle(0.05);
    if (again.screen().contains(GOES_ON)) {
      again.type("\r");
      // Cut before the name was read whole: it is entered again.
      for (int i = 0; i < 400 && !again.screen().contains(MENU_PROMPT) && !nameFieldReady(again, 0); ++i)
        again.settle(0.05);
      if (nameFieldReady(again, 0)) again.type("\x7f\x7f\x7fZed\r");
    }
    EXPECT_TRUE(again.waitForScreen(MENU_PROMPT, 20.0)) << again.screen().text();
    EXPECT_EQ(occurrences(play.dir.read("high"), "Zed"), 1u) << play.dir.read("high");
  }
}

}  // namespace
