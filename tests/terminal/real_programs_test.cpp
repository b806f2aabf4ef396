// The real game and editor in a pseudo-terminal, treated roughly: killed,
// hung up, squeezed, and refused the disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/data_files.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/pty_child.h"
#include "tests/terminal/support.h"

using namespace twf::test;

namespace {

constexpr tcflag_t USER_MODES = ECHO | ICANON | ISIG;
const char *const DOWN = "\x1bOB";
const char *const MENU_PROMPT = "Please choose 1 - 5";
const char *const EDITOR_MENU = "<L>oad a Level";

struct PlayDir {
  TempDir dir;
  PlayDir() {
    installDataFiles(dir);
    dir.write("level1.pic", quietLevelFile("Abuse"));
  }
};

std::unique_ptr<PtyChild> startGame(const PlayDir &play, PtyOptions options = {}) {
  options.directory = play.dir.path();
  options.env.emplace_back("TARNWICKFELL_DIR", play.dir.path());
  auto child = std::make_unique<PtyChild>(program("twfgame"), options);
  EXPECT_TRUE(child->waitForScreen(MENU_PROMPT)) << child->screen().text() << child->errors();
  return child;
}

// From the menu into the play loop of level 1, past the first-key wait.
void enterPlay(PtyChild &child) {
  child.type("1");
  ASSERT_TRUE(child.waitForScreen("Play Level Number:")) << child.screen().text();
  child.type("1\r");
  ASSERT_TRUE(child.waitForScreen("Score :", 20.0)) << child.screen().text();
  child.type(DOWN);
  child.settle(0.3);
}

void enterEditor(PtyChild &child) {
  child.type("3");
  ASSERT_TRUE(child.waitForScreen(EDITOR_MENU)) << child.screen().text() << child.errors();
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

enum class Place { Menu, Play, Editor };

void reach(PtyChild &child, Place place) {
  if (place == Place::Play) enterPlay(child);
  if (place == Place::Editor) enterEditor(child);
}

// The user's terminal as it was: line editing and echo back, signals from
// the keyboard, the normal screen with a visible cursor.
void expectTerminalRestored(const PtyChild &child) {
  termios now = child.terminalModes();
  EXPECT_EQ(now.c_lflag & USER_MODES, USER_MODES);
  EXPECT_EQ(now.c_lflag, child.initialModes().c_lflag);
  EXPECT_EQ(now.c_iflag, child.initialModes().c_iflag);
  EXPECT_EQ(now.c_oflag, child.initialModes().c_oflag);
  EXPECT_TRUE(leftAlternateScreen(child.output()));
  EXPECT_FALSE(child.screen().alternateScreen());
  EXPECT_TRUE(child.screen().cursorVisible());
}

void signalsEndTheProgramAt(Place place) {
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signalNumber));
    // A directory of its own: the run cut off in the one before would be
    // offered at the next start.
    PlayDir play;
    auto child = startGame(play);
    reach(*child, place);
    child->sendSignal(signalNumber);
    int status = child->waitForExit(5.0);
    ASSERT_NE(status, -1) << "still running after the signal";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    expectTerminalRestored(*child);
  }
}

}  // namespace

TEST(RealPrograms, SignalsAtTheMenuRestoreTheTerminal) { signalsEndTheProgramAt(Place::Menu); }
TEST(RealPrograms, SignalsInPlayRestoreTheTerminal) { signalsEndTheProgramAt(Place::Play); }
TEST(RealPrograms, SignalsInTheEditorRestoreTheTerminal) { signalsEndTheProgramAt(Place::Editor); }

// Ctrl+C typed at the keyboard, as a user does it.
TEST(RealPrograms, CtrlCInPlayEndsTheGame) {
  PlayDir play;
  auto child = startGame(play);
  enterPlay(*child);
  child->type("\x03");
  int status = child->waitForExit(5.0);
  ASSERT_NE(status, -1) << "still running after Ctrl+C";
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  expectTerminalRestored(*child);
}

TEST(RealPrograms, ASqueezedTerminalPausesTheGameUntilItIsLargeAgain) {
  PlayDir play;
  auto child = startGame(play);
  enterPlay(*child);
  std::string before = child->screen().text();
  ASSERT_NE(child->screen().row(22).find('#'), std::string::npos) << before;
  child->resize(20, 60);
  ASSERT_TRUE(child->waitForScreen("It is now 60x20.")) << child->screen().text();
  EXPECT_TRUE(child->screen().contains("at least 80 columns wide"));
  // Keys pressed at the message move nobody.
  for (int i = 0; i < 5; ++i) child->type("\x1bOC");
  child->settle(0.3);
  child->resize(25, 80);
  ASSERT_TRUE(child->waitForScreen("Score :")) << child->screen().text();
  child->settle(0.3);
  EXPECT_EQ(child->screen().text(), before);
  // Still playing: the player walks, Esc leaves to the menu.
  EXPECT_TRUE(pressUntil(*child, "\x1bOC", "\u2551         #")) << child->screen().text();
  EXPECT_TRUE(pressUntil(*child, "\x1b", MENU_PROMPT)) << child->screen().text();
}

// Closing the window hangs the terminal up; under nohup the hang-up signal
// is ignored and the program must notice the dead terminal by itself.
TEST(RealPrograms, AClosedTerminalEndsThePlayPromptly) {
  for (bool nohup : {false, true}) {
    SCOPED_TRACE(nohup ? "hang-up ignored" : "hang-up");
    PlayDir play;
    PtyOptions options;
    options.ignoreHangUp = nohup;
    auto child = startGame(play, options);
    enterPlay(*child);
    auto closed = std::chrono::steady_clock::now();
    child->closeTerminal();
    int status = child->waitForExit(5.0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - closed).count();
    ASSERT_NE(status, -1) << "still running after the terminal closed";
    // The hang-up signal ends it (as closing its window does), or, when
    // ignored, the end of the input with status 1.
    if (nohup) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
    }
    EXPECT_LT(seconds, 3.0);
    EXPECT_LT(child->cpuSeconds(), 5.0);
  }
}

TEST(RealPrograms, TheEndOfTheInputEndsTheGame) {
  PlayDir play;
  PtyOptions options;
  options.input = PtyOptions::Input::Pipe;
  auto child = startGame(play, options);
  child->closeInput();
  int status = child->waitForExit(5.0);
  ASSERT_NE(status, -1) << "still running after the input closed";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_NE(child->errors().find("The keyboard input was closed."), std::string::npos) << child->errors();
  expectTerminalRestored(*child);
}

// Hand-made levels in a real terminal: a title too long for the status
// line is cut, and a damaged file ends the run with a word why, not the
// program.
TEST(RealPrograms, HandMadeLevelsNeitherShiftTheScreenNorEndTheGame) {
  PlayDir play;
  std::string level = quietLevelFile("Abuse");
  // From column 13 it would run past column 80 and scroll the screen.
  level.replace(level.rfind("Abuse"), 5, "A title far too long for it" + std::string(40, '.') + "and more");
  play.dir.write("level1.pic", level);
  play.dir.write("level2.pic", level.substr(0, level.size() / 2));
  auto child = startGame(play);
  enterPlay(*child);
  // Row 25 holds the cut title; nothing wrapped, the player is on his row.
  EXPECT_NE(child->screen().row(25).find("A title far too "), std::string::npos) << child->screen().text();
  EXPECT_EQ(child->screen().text().find("long for it"), std::string::npos) << child->screen().text();
  EXPECT_EQ(child->screen().text().find("and more"), std::string::npos) << child->screen().text();
  EXPECT_NE(child->screen().row(22).find("#"), std::string::npos) << child->screen().text();
  child->type("\x1b");
  ASSERT_TRUE(child->waitForScreen(MENU_PROMPT, 10.0)) << child->screen().text();
  child->type("1");
  ASSERT_TRUE(child->waitForScreen("Play Level Number:")) << child->screen().text();
  child->type("2\r");  // a digit first replaces the offered number
  ASSERT_TRUE(child->waitForScreen("Level 2 is damaged: the file ends before its 33 lines", 10.0))
      << child->screen().text();
  EXPECT_TRUE(child->screen().contains("Error :")) << child->screen().text();
  ASSERT_TRUE(child->waitForScreen(MENU_PROMPT, 10.0)) << child->screen().text();
  child->type("5");
  ASSERT_TRUE(child->waitForScreen("Please confirm")) << child->screen().text();
  child->type("y");
  int status = child->waitForExit(10.0);
  ASSERT_NE(status, -1) << child->screen().text();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  expectTerminalRestored(*child);
}

struct RefusedWrite {
  const char *name;
  const char *file;
  void (*steps)(PtyChild &);
};

// The game's saves say why on their screen and the menu comes back; then
// the game is left.
void refusedThenLeave(PtyChild &child) {
  ASSERT_TRUE(child.waitForScreen("Cannot save: Permission denied !!")) << child.screen().text();
  ASSERT_TRUE(child.waitForScreen(MENU_PROMPT)) << child.screen().text();
  child.type("5");
  ASSERT_TRUE(child.waitForScreen("Please confirm")) << child.screen().text();
  child.type("y");
}

// A play directory that refuses writes: the game and the editor say why and
// go on. The file each meant to replace is as it was.
TEST(RealPrograms, ARefusedSaveSaysWhyGoesOnAndKeepsTheOldFile) {
  const RefusedWrite cases[] = {
      {"delay", "delay",
       [](PtyChild &child) {
         child.type("2");
         ASSERT_TRUE(child.waitForScreen("New delay time :.")) << child.screen().text();
         child.type("12");
         refusedThenLeave(child);
       }},
      {"high scores erased", "high",
       [](PtyChild &child) {
         child.type("4");
         ASSERT_TRUE(child.waitForScreen("Press any other key")) << child.screen().text();
         child.type("c");
         refusedThenLeave(child);
       }},
      {"level saved", "level1.pic",
       [](PtyChild &child) {
         enterEditor(child);
         child.type("l");
         ASSERT_TRUE(child.waitForScreen("Level Number to Load :")) << child.screen().text();
         child.type("1\r");
         ASSERT_TRUE(child.waitForScreen("Abuse")) << child.screen().text();
         child.type("s");
         ASSERT_TRUE(child.waitForScreen("Save as Level Number :")) << child.screen().text();
         child.type("\r");
         ASSERT_TRUE(child.waitForScreen("Overwrite it (Y/N)")) << child.screen().text();
         child.type("y");
         ASSERT_TRUE(child.waitForScreen("Screen Title (Enter if none)")) << child.screen().text();
         child.type("\r");
         ASSERT_TRUE(child.waitForScreen("Cannot save: Permission denied !!")) << child.screen().text();
         ASSERT_TRUE(child.waitForScreen("<E>xit Creator")) << child.screen().text();
         EXPECT_TRUE(child.screen().contains("Abuse")) << child.screen().text();
         child.type("e");
         ASSERT_TRUE(child.waitForScreen("Are you sure you want to exit")) << child.screen().text();
         child.type("y");
         ASSERT_TRUE(child.waitForScreen("Please choose 1 or 2")) << child.screen().text();
         child.type("2");
       }},
  };
  for (const RefusedWrite &c : cases) {
    SCOPED_TRACE(c.name);
    PlayDir play;
    std::string old = play.dir.read(c.file);
    for (const auto &entry : std::filesystem::directory_iterator(play.dir.path())) {
      ::chmod(entry.path().c_str(), 0444);
    }
    ::chmod(play.dir.path().c_str(), 0555);
    PtyOptions options;
    options.obeyFileModes = true;
    auto child = startGame(play, options);
    c.steps(*child);
    int status = child->waitForExit(10.0);
    ::chmod(play.dir.path().c_str(), 0755);
    ASSERT_NE(status, -1) << child->screen().text();
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(play.dir.read(c.file), old);
    expectTerminalRestored(*child);
  }
}

// A terminal one row short, grown once the game asks: the editor it hands
// over to, and the game it hands back to, neither ask again nor put the
// size back; the last program to end does.
TEST(RealPrograms, AGrownTerminalIsPutBackOnceWhenTheGameAndItsEditorAreDone) {
  const std::string grow = "\x1b[8;25;80t", putBack = "\x1b[8;24;80t";
  PlayDir play;
  PtyOptions options;
  options.rows = 24;
  options.directory = play.dir.path();
  options.env.emplace_back("TARNWICKFELL_DIR", play.dir.path());
  PtyChild child(program("twfgame"), options);
  ASSERT_TRUE(child.waitForScreen("It did not grow to 80x25 when asked")) << child.screen().text();
  child.resize(25, 80);
  ASSERT_TRUE(child.waitForScreen(MENU_PROMPT)) << child.screen().text();
  child.type("3");
  ASSERT_TRUE(child.waitForScreen(EDITOR_MENU)) << child.screen().text();
  child.type("e");
  ASSERT_TRUE(child.waitForScreen("Are you sure you want to exit")) << child.screen().text();
  child.type("y");
  ASSERT_TRUE(child.waitForScreen("Please choose 1 or 2")) << child.screen().text();
  child.type("1");
  ASSERT_TRUE(child.waitForScreen(MENU_PROMPT)) << child.screen().text();
  EXPECT_EQ(occurrences(child.output(), putBack), 0u) << "put back at a hand-over";
  child.type("5");
  ASSERT_TRUE(child.waitForScreen("Please confirm by pressing Y")) << child.screen().text();
  child.type("y");
  int status = child.waitForExit(10.0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(occurrences(child.output(), grow), 1u);
  EXPECT_EQ(occurrences(child.output(), putBack), 1u);
}
