// twfmake FILE.pic: a level file opened by its path, anywhere, and saved
// back to it.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/keys.h"
#include "common/level_file.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "editor/editor_loop.h"
#include "editor/state/editor_state.h"
#include "tests/editor/editor_fixture.h"

namespace twf::test {
namespace {

const std::vector<std::string> CASTLE = {"", "  #   ■   *   *   *", "═══════════════════"};
const std::vector<int> CASTLE_NUMBERS = {3, 4, 3, 12, 3, 16, 3, 20, 1};

class OpenedFileTest : public EditorTest {
 protected:
  // The editor on the file until the keys run out.
  void editFile(const std::string &path) {
    try {
      runEditorOn(path);
    } catch (const OutOfKeys &) {
    }
  }
};

TEST_F(OpenedFileTest, OpensTheFileAndSavesItBackWithoutANumber) {
  std::filesystem::create_directories(dir.file("elsewhere"));
  const std::string path = dir.file("elsewhere/castle.pic");
  dir.write("elsewhere/castle.pic", levelFileBytes(CASTLE, CASTLE_NUMBERS, "Castle"));
  keys({KEY_DOWN, "=", "s"});
  then([] { EXPECT_EQ(shownAt(1, 32, 30), "Screen Title (Enter if none) :"); });
  type("\r");
  editFile(path);
  std::vector<std::string> drawn = CASTLE;
  drawn[1] = "═ #   ■   *   *   *";
  EXPECT_EQ(dir.read("elsewhere/castle.pic"), levelFileBytes(drawn, CASTLE_NUMBERS, "Castle"));
  EXPECT_EQ(shownAt(1, 10, 6), "Castle");
  EXPECT_EQ(shownAt(1, 27, 5), "     ");  // no level number: the file has none
  EXPECT_FALSE(std::filesystem::exists(dir.file("level.pic")));
}

TEST_F(OpenedFileTest, ANumberedFileShowsItsNumber) {
  std::filesystem::create_directories(dir.file("mine"));
  dir.write("mine/level7.pic", levelFileBytes(CASTLE, CASTLE_NUMBERS, "Seven"));
  keys({"x"});
  editFile(dir.file("mine/level7.pic"));
  EXPECT_EQ(shownAt(1, 27, 2), "L7");
  EXPECT_EQ(editor.currentLevelText, "7");
  EXPECT_EQ(editor.level.planCount, 1);
  EXPECT_EQ(editor.enemyCount, 3);
}

// A file that is not there yet: the editor says so, starts empty and the
// first save makes it.
TEST_F(OpenedFileTest, AFileNotThereIsMadeByTheFirstSave) {
  const std::string path = dir.file("new.pic");
  keys({"m", "?", "@", "@", "@", "s"});
  type("New\r");
  editFile(path);
  ASSERT_TRUE(dir.exists("new.pic"));
  EXPECT_EQ(dir.read("new.pic"), levelFileBytes({"#■***"}, {2, 2, 2, 4, 2, 5, 2, 6, 1}, "New"));
}

// Loading a level by number goes back to numbered files: the next save asks
// for a number.
TEST_F(OpenedFileTest, LoadingByNumberSavesByNumberAgain) {
  dir.write("castle.pic", levelFileBytes(CASTLE, CASTLE_NUMBERS, "Castle"));
  dir.write("level4.pic", levelFileBytes(CASTLE, CASTLE_NUMBERS, "Four"));
  keys({"l", "4", "\r", "s"});
  then([] { EXPECT_EQ(shownAt(1, 32, 24), " Save as Level Number : "); });
  keys({"\x1b"});
  editFile(dir.file("castle.pic"));
  EXPECT_EQ(editor.openedFile, "");
}

}  // namespace
}  // namespace twf::test
