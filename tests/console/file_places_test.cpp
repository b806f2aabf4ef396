// Reads fall back from the player's directory to the shipped files; writes
// go to the player's directory only.
#include "console/files/file_places.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/console.h"
#include "console/headless/headless.h"
#include "tests/support/temp_dir.h"

using namespace console;

namespace {

class FilePlacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::reset(43200.0, player.path());
    setShippedFiles(shipped.path(), {"errors.doc"});
  }
  void TearDown() override { setShippedFiles(""); }
  std::string firstLine(const std::string &name) {
    openInput(name);
    std::string line = readLine();
    closeFile();
    return line;
  }
  twf::test::TempDir player;
  twf::test::TempDir shipped;
};

TEST_F(FilePlacesTest, ReadsTakeThePlayersCopyElseTheShippedOne) {
  shipped.write("level1.pic", "shipped 1\r\n");
  shipped.write("level2.pic", "shipped 2\r\n");
  player.write("level2.pic", "mine 2\r\n");
  player.write("level3.pic", "mine 3\r\n");
  EXPECT_EQ(firstLine("level1.pic"), "shipped 1");
  EXPECT_EQ(firstLine("level2.pic"), "mine 2");
  EXPECT_EQ(firstLine("level3.pic"), "mine 3");
  try {
    openInput("level4.pic");
    FAIL() << "a file in neither place opened";
  } catch (const ConsoleError &e) {
    EXPECT_EQ(e.number, ERR_FILE_NOT_FOUND);
    EXPECT_EQ(e.detail, "level4.pic");
  }
}

TEST_F(FilePlacesTest, TheMessageFileIsReadFromTheShippedFilesAlone) {
  shipped.write("errors.doc", "53,shipped\r\n");
  player.write("errors.doc", "53,stale copy\r\n");
  EXPECT_EQ(firstLine("errors.doc"), "53,shipped");
}

// Loading a shipped level and saving it under its number makes the
// player's own copy; the shipped file stays as it was.
TEST_F(FilePlacesTest, WritesGoToThePlayersDirectoryAndHideTheShippedFile) {
  shipped.write("level1.pic", "shipped\r\n");
  openOutput("level1.pic");
  writeRecord("edited");
  closeFile();
  EXPECT_EQ(player.read("level1.pic"), "edited\r\n");
  EXPECT_EQ(shipped.read("level1.pic"), "shipped\r\n");
  EXPECT_EQ(firstLine("level1.pic"), "edited");
}

// A path prefix is put in front of the name as typed, under the player's
// directory, and the shipped files are looked at under the same prefix.
TEST_F(FilePlacesTest, APathPrefixIsRelativeToThePlayersDirectory) {
  std::filesystem::create_directory(player.file("mine"));
  player.write("minelevel1.pic", "run together\r\n");
  player.write("mine/level1.pic", "in mine\r\n");
  EXPECT_EQ(firstLine("minelevel1.pic"), "run together");
  EXPECT_EQ(firstLine("mine/level1.pic"), "in mine");
  openOutput("mine/delay");
  writeRecord(" .07 ");
  closeFile();
  EXPECT_EQ(player.read("mine/delay"), " .07 \r\n");
  EXPECT_FALSE(shipped.exists("mine"));
}

TEST_F(FilePlacesTest, AnAbsoluteNameIsTakenAsItIs) {
  twf::test::TempDir elsewhere;
  elsewhere.write("level1.pic", "elsewhere\r\n");
  EXPECT_EQ(firstLine(elsewhere.file("level1.pic")), "elsewhere");
}

}  // namespace
