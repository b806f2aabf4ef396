// Level 1 recorded by the real game in a terminal at a person's pace, then
// checked headless (same score, in step to the end) and watched again in a
// terminal at twenty times the pace (the same last screen).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/data_files.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/pty_child.h"
#include "tests/terminal/support.h"

using namespace twf::test;

namespace {

const char *const RIGHT = "\x1bOC";
const char *const MENU_PROMPT = "Please choose 1 - 5";
const char *const PAUSED = "replay paused: any key goes on, Esc leaves";

// The number after "Score :" on the emulated screen.
std::string scoreShown(const PtyChild &child) {
  std::string text = child.screen().text();
  std::size_t at = text.find("Score :");
  if (at == std::string::npos) return "";
  std::size_t start = text.find_first_not_of(' ', at + 7);
  std::size_t end = text.find_first_of(" \n", start);
  return text.substr(start, end - start);
}

// A scratch directory with the data files and the shipped level 1.
struct RecordingDir {
  TempDir dir;
  std::string recording = dir.file("level1.twfr");
  RecordingDir() {
    installDataFiles(dir);
    dir.write("level1.pic", shippedFile("level1.pic"));
  }
  // The game recording into it, at its menu.
  std::unique_ptr<PtyChild> startRecording(PtyOptions options = {}) const {
    options.directory = dir.path();
    options.env.emplace_back("TARNWICKFELL_DIR", dir.path());
    options.arguments = {"--record", recording};
    auto child = std::make_unique<PtyChild>(program("twfgame"), options);
    EXPECT_TRUE(child->waitForScreen(MENU_PROMPT)) << child->screen().text() << child->errors();
    return child;
  }
};

TEST(TerminalRecording, LevelOnePlayedAtAPersonsPaceReplaysToTheSameScoreAndLastScreen) {
  RecordingDir dir;
  const std::string &recording = dir.recording;

  std::string score, lastScreen;
  {
    auto started = dir.startRecording();
    PtyChild &child = *started;
    child.type("1");
    ASSERT_TRUE(child.waitForScreen("Play Level Number:")) << child.screen().text();
    child.type("1");
    child.settle(0.3);
    child.type("\r");
    ASSERT_TRUE(child.waitForScreen("Score :", 20.0)) << child.screen().text();
    child.settle(0.5);
    // Along the top floor, taking the plans there, one key at a time.
    for (int step = 0; step < 24; ++step) {
      child.type(RIGHT);
      child.settle(0.12 + 0.05 * (step % 3));
    }
    child.settle(0.5);
    score = scoreShown(child);
    child.type("\x1b");
    ASSERT_TRUE(child.waitForScreen(MENU_PROMPT)) << child.screen().text();
    child.settle(0.4);
    child.type("5");
    ASSERT_TRUE(child.waitForScreen("Please confirm")) << child.screen().text();
    child.type("y");
    ASSERT_EQ(child.waitForExit(10.0), 0) << child.errors();
    lastScreen = child.screen().text();
  }
  ASSERT_NE(score, "");
  ASSERT_NE(score, "0") << "the walk took no plan";

  Finished check = runCommand(program("twfgame") + " --replay " + recording + " --check");
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_NE(check.output.find("levels 1\n"), std::string::npos) << check.output;
  EXPECT_NE(check.output.find("score " + score + "\n"), std::string::npos) << check.output;
  EXPECT_NE(check.output.find("in step to the end"), std::string::npos) << check.output;

  PtyOptions options;
  options.arguments = {"--replay", recording, "--speed", "20"};
  PtyChild watch(program("twfgame"), options);
  EXPECT_EQ(watch.waitForExit(20.0), 0) << watch.errors();
  EXPECT_EQ(watch.screen().text(), lastScreen);
  EXPECT_NE(watch.errors().find("in step to the end"), std::string::npos) << watch.errors();
}

// A run killed in play (a hang-up) leaves a recording that replays up to
// where it was cut off, and says so.
TEST(TerminalRecording, AHungUpRunLeavesARecordingUpToItsLastKey) {
  RecordingDir dir;
  const std::string &recording = dir.recording;
  {
    auto started = dir.startRecording();
    PtyChild &child = *started;
    child.type("1");
    ASSERT_TRUE(child.waitForScreen("Play Level Number:"));
    child.type("1\r");
    ASSERT_TRUE(child.waitForScreen("Score :", 20.0)) << child.screen().text();
    for (int step = 0; step < 6; ++step) {
      child.type(RIGHT);
      child.settle(0.2);
    }
    child.closeTerminal();
    ASSERT_NE(child.waitForExit(10.0), -1);
  }
  Finished check = runCommand(program("twfgame") + " --replay " + recording + " --check");
  EXPECT_EQ(check.status, 1) << check.output;
  EXPECT_NE(check.output.find("levels 1\n"), std::string::npos) << check.output;
  EXPECT_NE(check.output.find("without its end mark"), std::string::npos) << check.output;
  EXPECT_NE(check.output.find("after 9 keys"), std::string::npos) << check.output;
}

// A recording the disk does not take whole: the run goes on, and on exit
// the game says that the recording is incomplete and why, and fails.
TEST(TerminalRecording, ARecordingCutShortByAFileSizeLimitIsReportedOnExit) {
  RecordingDir dir;
  PtyOptions options;
  options.fileSizeLimit = 512;  // the header, not the messages file read at start
  auto started = dir.startRecording(options);
  PtyChild &child = *started;
  child.type("5");
  ASSERT_TRUE(child.waitForScreen("Please confirm"));
  child.type("y");
  int status = child.waitForExit(10.0);
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << child.errors();
  EXPECT_NE(child.errors().find("twfgame: the recording " + dir.recording +
                                " is incomplete: it could not be written: File too large"),
            std::string::npos)
      << child.errors();
  EXPECT_LE(std::filesystem::file_size(dir.recording), 512u);
}

// Files from elsewhere, checked by the real programs: each ends with a
// message and status 1, never an abort, and prints nothing from the file
// that the terminal would take for a command.
TEST(TerminalRecording, ChecksOfHostileFilesEndWithAMessage) {
  twf::test::TempDir dir;
  const std::string kept =
      (std::filesystem::path(TWF_SOURCE_DIR) / "tests/recordings/shipped_level1.twfr").string();
  dir.write("plain", "x");
  dir.write("overflow.twfr", "TWFJ 99999999999999999999 twfgame 1\nQ0\n");
  dir.write("escapes.twfr", "TWFJ 1 tw\x1b]2;owned\x07\x1b[2J 1\nQ0\n");
  dir.write("editor.twfr", "TWFJ 1 twfmake 1.1\nT43200;b64,16=32\nI10:errors.doc+3:2,x\n");
  struct Case {
    std::string command;
    std::string message;
  };
  const std::string game = "timeout 20 " + program("twfgame") + " --check --replay ";
  const std::vector<Case> cases = {
      {"TMPDIR=/nonexistent " + game + kept, "TMPDIR=/nonexistent is not an absolute path"},
      {"TMPDIR=relative " + game + kept, "TMPDIR=relative is not an absolute path"},
      {"TMPDIR=" + dir.file("plain") + " " + game + kept, "is not an absolute path to a directory"},
      {"TMPDIR=/nonexistent timeout 20 " + program("twfmake") + " --check --replay " +
           dir.file("editor.twfr"),
       "TMPDIR=/nonexistent is not an absolute path"},
      {game + "/dev/zero", "not a regular file"},
      {game + dir.file("overflow.twfr"), "recording of format 99999999999999999999 (by twfgame 1)"},
      {game + dir.file("escapes.twfr"), "a recording of tw\\x1b]2;owned\\x07\\x1b[2J, not of twfgame"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.command);
    Finished check = runCommand(c.command);
    EXPECT_EQ(check.status, 1) << check.output;
    EXPECT_NE(check.output.find(c.message), std::string::npos) << check.output;
    EXPECT_EQ(check.output.find('\x1b'), std::string::npos) << check.output;
  }
}

// Esc while watching leaves at once; another key first pauses.
TEST(TerminalRecording, WatchingPausesOnAKeyAndLeavesOnEsc) {
  RecordingDir dir;
  const std::string &recording = dir.recording;
  {
    auto started = dir.startRecording();
    PtyChild &child = *started;
    child.settle(2.0);
    child.type("1");
    ASSERT_TRUE(child.waitForScreen("Play Level Number:"));
    child.settle(1.5);
    child.type("\x1b");
    ASSERT_TRUE(child.waitForScreen(MENU_PROMPT));
    child.type("5");
    ASSERT_TRUE(child.waitForScreen("Please confirm"));
    child.type("y");
    ASSERT_EQ(child.waitForExit(10.0), 0);
  }
  PtyOptions options;
  options.arguments = {"--replay", recording};
  options.rows = 26;  // a row below the game's screen
  PtyChild watch(program("twfgame"), options);
  ASSERT_TRUE(watch.waitForScreen(MENU_PROMPT)) << watch.screen().text();
  watch.type("p");  // paused on the menu: the dialog does not come
  EXPECT_FALSE(watch.waitForScreen("Play Level Number:", 3.0)) << watch.screen().text();
  // The pause shows below the screen and in the title, the screen as it was.
  EXPECT_NE(watch.screen().text().find(PAUSED), std::string::npos) << watch.screen().text();
  EXPECT_NE(watch.output().find(std::string("\x1b]2;") + PAUSED + "\x07"), std::string::npos);
  watch.type("p");
  EXPECT_TRUE(watch.waitForScreen("Play Level Number:", 5.0)) << watch.screen().text();
  EXPECT_EQ(watch.screen().text().find(PAUSED), std::string::npos) << watch.screen().text();
  EXPECT_NE(watch.output().find("\x1b[23;0t"), std::string::npos);  // the title as it was
  watch.type("\x1b");
  int status = watch.waitForExit(5.0);
  ASSERT_NE(status, -1) << "still running after Esc";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(watch.errors().find("left with Esc"), std::string::npos) << watch.errors();
}

}  // namespace
