// Levels by their path: twfgame --level FILE.pic plays that one file and
// twfmake FILE.pic edits it, wherever it lies, the player's own levels
// untouched.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/data_files.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/pty_child.h"
#include "tests/terminal/support.h"

using namespace twf::test;

namespace {

struct Places {
  TempDir player;  // the player's directory, with the shipped start-up files
  TempDir abroad;  // where the level file lies
  Places() {
    installDataFiles(player);
    abroad.write("castle.pic", quietLevelFile("Abroad"));
  }
  PtyOptions options(const std::vector<std::string> &arguments) const {
    PtyOptions o;
    o.directory = abroad.path();
    o.env.emplace_back("TARNWICKFELL_DIR", player.path());
    o.arguments = arguments;
    return o;
  }
};

}  // namespace

TEST(LevelFilePath, TheGamePlaysTheFileNamed) {
  Places places;
  PtyChild child(program("twfgame"), places.options({"--level", "castle.pic"}));
  ASSERT_TRUE(child.waitForScreen("Abroad", 20.0)) << child.screen().text() << child.errors();
  ASSERT_TRUE(child.waitForScreen("Score :", 20.0)) << child.screen().text();
  child.type("\x1b");
  ASSERT_TRUE(child.waitForScreen("Please choose 1 - 5", 20.0)) << child.screen().text();
  child.type("5");
  ASSERT_TRUE(child.waitForScreen("Please confirm by pressing Y")) << child.screen().text();
  child.type("y");
  int status = child.waitForExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(LevelFilePath, TheEditorSavesBackToTheFileNamed) {
  Places places;
  PtyChild child(program("twfmake"), places.options({"castle.pic"}));
  ASSERT_TRUE(child.waitForScreen("Abroad")) << child.screen().text() << child.errors();
  child.type("=s");  // a wall at the top left; the title is offered
  ASSERT_TRUE(child.waitForScreen("Screen Title (Enter if none)")) << child.screen().text();
  child.type("\r");
  ASSERT_TRUE(child.waitForScreen("<L>oad a Level")) << child.screen().text();
  child.type("ey2");
  ASSERT_NE(child.waitForExit(), -1);
  std::string expected = quietLevelFile("Abroad");
  expected[3 + 1] = '\xCD';  // row 2, column 2: after the mark line and the row's first blank
  EXPECT_EQ(places.abroad.read("castle.pic"), expected);
  for (const auto &entry : std::filesystem::directory_iterator(places.player.path()))
    EXPECT_NE(entry.path().extension(), ".pic") << entry.path();
}
