// Runs on a level file named by its path (twfmake FILE.pic, twfgame --level
// FILE.pic) hold that path in their journal and their recording: cut off,
// they come back on the same file at the next start of either program, from
// any directory and with no path given; recorded, they replay without it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <functional>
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
const char *const DOWN = "\x1bOB";
const char *const F1 = "\x1bOP";
const char *const GOES_ON = "Enter goes on, Esc lets it go";
const char *const LADDER = "\u251c\u2500\u2524";

struct Places {
  TempDir player;  // the player's directory, where the journals are kept
  TempDir abroad;  // where the level file lies, and the first run starts
  Places() {
    installDataFiles(player);
    abroad.write("castle.pic", walledInLevel({12, 14, 16}, "Abroad"));
  }
  std::unique_ptr<PtyChild> start(const std::string &name, const std::vector<std::string> &arguments,
                                  const std::string &directory, const std::string &shown) const {
    PtyOptions o;
    o.directory = directory;
    o.env.emplace_back("TARNWICKFELL_DIR", player.path());
    o.arguments = arguments;
    auto child = std::make_unique<PtyChild>(program(name), o);
    EXPECT_TRUE(child->waitForScreen(shown, 20.0)) << child->screen().text() << child->errors();
    return child;
  }
  int journals() const {
    int n = 0;
    for (const auto &entry : std::filesystem::directory_iterator(player.path()))
      n += entry.path().filename().string().rfind("journal-", 0) == 0 ? 1 : 0;
    return n;
  }
};

// The enemies' tick drops keys in play: press again until the screen shows
// the key's effect.
bool pressUntil(PtyChild &child, const std::string &key, const std::string &shown) {
  for (int tries = 0; tries < 10; ++tries) {
    child.type(key);
    if (child.waitForScreen(shown, 1.0)) return true;
  }
  return false;
}

bool walkUntilScore(PtyChild &child, const std::string &score) {
  return pressUntil(child, RIGHT, "Score :" + std::string(7 - score.size(), ' ') + score);
}

void hangUp(PtyChild &child) {
  child.sendSignal(SIGHUP);
  int status = child.waitForExit(5.0);
  ASSERT_NE(status, -1) << "still running after the hang-up";
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
}

// In the editor on castle.pic: a ladder drawn, not saved.
void drawLadder(PtyChild &editor) {
  for (int i = 0; i < 3; ++i) editor.type(RIGHT);
  editor.type(F1);
  ASSERT_TRUE(editor.waitForScreen(LADDER)) << editor.screen().text();
  editor.settle(0.3);
}

// In the game on castle.pic: the first plan taken.
void takeFirstPlan(PtyChild &game) {
  ASSERT_TRUE(game.waitForScreen("Score :", 20.0)) << game.screen().text();
  game.type(DOWN);
  game.settle(0.3);
  ASSERT_TRUE(walkUntilScore(game, "50")) << game.screen().text();
  game.settle(0.3);
}

}  // namespace

// The editor's run comes back in the game started next with no path,
// elsewhere, and goes on live on the file: saving writes it where it lies,
// made again when it was removed meanwhile.
TEST(CutOffLevelFile, TheEditorsRunOnAFileComesBackOnItFromAPlainStartElsewhere) {
  for (bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "the file removed before the start" : "the file still there");
    Places places;
    auto editor = places.start("twfmake", {"castle.pic"}, places.abroad.path(), "Abroad");
    drawLadder(*editor);
    const std::string drawn = editor->screen().text();
    hangUp(*editor);
    ASSERT_EQ(places.journals(), 1);
    if (removed) std::filesystem::remove(places.abroad.file("castle.pic"));

    auto again = places.start("twfgame", {}, places.player.path(), GOES_ON);
    EXPECT_TRUE(again->screen().contains("not saved.")) << again->screen().text();
    again->type("\r");
    for (int i = 0; i < 100 && again->screen().contains(GOES_ON); ++i) again->settle(0.05);
    again->settle(0.3);
    EXPECT_EQ(again->screen().text(), drawn);
    again->type("s");
    ASSERT_TRUE(again->waitForScreen("Screen Title (Enter if none)")) << again->screen().text();
    again->type("\r");
    ASSERT_TRUE(again->waitForScreen("<L>oad a Level")) << again->screen().text();
    again->type("ey2");
    ASSERT_NE(again->waitForExit(), -1);
    ASSERT_TRUE(places.abroad.exists("castle.pic"));
    std::string expected = walledInLevel({12, 14, 16}, "Abroad");
    EXPECT_NE(places.abroad.read("castle.pic"), expected);  // the ladder is in it
    EXPECT_EQ(places.abroad.read("castle.pic").size(), expected.size());
    for (const auto &entry : std::filesystem::directory_iterator(places.player.path()))
      EXPECT_NE(entry.path().extension(), ".pic") << entry.path();
    EXPECT_EQ(places.journals(), 0);
  }
}

// The game's run on a file comes back in the editor started next, which
// hands over to the game, and plays on to the level's end in step.
TEST(CutOffLevelFile, TheGamesRunOnAFileComesBackOnItFromTheEditorStartedNext) {
  Places places;
  auto game = places.start("twfgame", {"--level", "castle.pic"}, places.abroad.path(), "Abroad");
  takeFirstPlan(*game);
  hangUp(*game);
  ASSERT_EQ(places.journals(), 1);

  auto again = places.start("twfmake", {}, places.player.path(), GOES_ON);
  EXPECT_TRUE(again->screen().contains("\"Abroad\":")) << again->screen().text();
  EXPECT_TRUE(again->screen().contains("score 50, 2 plans left.")) << again->screen().text();
  again->type("\r");
  for (int i = 0; i < 100 && again->screen().contains(GOES_ON); ++i) again->settle(0.05);
  again->settle(0.3);
  again->type(RIGHT);  // the game came back paused: this goes on
  ASSERT_TRUE(walkUntilScore(*again, "100")) << again->screen().text();
  ASSERT_TRUE(pressUntil(*again, RIGHT, "Good Job")) << again->screen().text();
}

// Ends the game from play: Esc to the menu, then leave.
void leaveGame(PtyChild &game) {
  game.type("\x1b");
  ASSERT_TRUE(game.waitForScreen("Please choose 1 - 5", 20.0)) << game.screen().text();
  game.type("5");
  ASSERT_TRUE(game.waitForScreen("Please confirm by pressing Y")) << game.screen().text();
  game.type("y");
}

// Saves the level in the editor, then leaves.
void saveAndLeave(PtyChild &editor) {
  editor.type("s");
  ASSERT_TRUE(editor.waitForScreen("Screen Title (Enter if none)")) << editor.screen().text();
  editor.type("\r");
  ASSERT_TRUE(editor.waitForScreen("<L>oad a Level")) << editor.screen().text();
  editor.type("ey2");
}

// A recording of a run on a file replays in step from another directory
// with no path given, and with another one given.
TEST(CutOffLevelFile, ARecordingOfARunOnAFileReplaysWithoutThePath) {
  struct Case {
    const char *program;
    std::vector<std::string> arguments;
    std::function<void(PtyChild &)> play;
    std::function<void(PtyChild &)> leave;
    std::string otherPath;  // the options that name another file
    std::string report;
  };
  const std::vector<Case> cases = {
      {"twfgame", {"--level", "castle.pic"}, takeFirstPlan, leaveGame, " --level ", "score 50"},
      {"twfmake", {"castle.pic"}, drawLadder, saveAndLeave, " ", "castle.pic"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.program);
    Places places;
    std::vector<std::string> arguments = {"--record", places.player.file("run.twfr")};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    auto child = places.start(c.program, arguments, places.abroad.path(), "Abroad");
    c.play(*child);
    c.leave(*child);
    ASSERT_NE(child->waitForExit(20.0), -1);

    for (const std::string &given : {std::string(), c.otherPath + places.player.file("other.pic")}) {
      SCOPED_TRACE("given:" + given);
      Finished replay = runCommand("cd " + places.player.path() + " && " + program(c.program) + " --replay " +
                                   places.player.file("run.twfr") + " --check" + given);
      EXPECT_EQ(replay.status, 0) << replay.output;
      EXPECT_NE(replay.output.find("replay in step to the end"), std::string::npos) << replay.output;
      EXPECT_NE(replay.output.find(c.report), std::string::npos) << replay.output;
    }
  }
}
