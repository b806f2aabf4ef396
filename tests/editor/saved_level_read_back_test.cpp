// Whatever the editor saves, both readers read back as the level it held:
// random edits of hand-made levels whose plan count sits at the limits of
// what a file holds and whose title may need quotes, through the editor's
// own loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/keys.h"
#include "common/level_file.h"
#include "editor/state/editor_state.h"
#include "tests/editor/editor_fixture.h"

namespace twf::test {
namespace {

constexpr int ROUNDS = 60;
constexpr unsigned SEED = 20261226u;
// The cursor stays above this row, so the player and the enemies below
// it stay in place and every save passes its checks.
constexpr int LOWEST_EDIT_ROW = 18;

class SavedLevelReadBack : public EditorTest {
 protected:
  std::mt19937 random{SEED};

  int roll(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

  std::string printable() { return std::string(1, static_cast<char>(' ' + roll(95))); }

  // A title line as another tool may write it: plain, quoted or none.
  std::string titleLineOfAFile() {
    std::string text;
    for (int n = roll(8); n > 0; --n) text += printable();
    int r = roll(4);
    if (r == 0) return NO_TITLE;
    if (r == 1) {
      std::erase(text, '"');
      return "\"" + (roll(2) == 0 ? " " + text : text + "," + text) + "\"";
    }
    return text.empty() ? "T" : text;
  }

  int planCountOfAFile() {
    const int counts[] = {HIGHEST_LEVEL_NUMBER,
                          HIGHEST_LEVEL_NUMBER - 1,
                          LOWEST_LEVEL_NUMBER,
                          LOWEST_LEVEL_NUMBER + 1,
                          1,
                          3,
                          0};
    return roll(3) == 0 ? roll(2000) - 1000 : counts[roll(7)];
  }

  // Plans and walls on the rows the cursor reaches, the player and the
  // three enemies on the bottom row.
  void writeStartFile() {
    std::vector<std::string> rows(LEVEL_ROWS);
    for (int i = 0; i + 2 < LOWEST_EDIT_ROW; ++i) {
      for (int col = 0; col < PLAY_ROW_LENGTH; ++col) {
        int r = roll(10);
        rows[static_cast<std::size_t>(i)] += r == 0 ? "■" : r == 1 ? "═" : " ";
      }
    }
    rows[LEVEL_ROWS - 1] = "#   *   *   *";
    const std::vector<int> numbers = {23, 2, 23, 6, 23, 10, 23, 14, planCountOfAFile()};
    dir.write("level1.pic", levelFileBytes(rows, numbers, titleLineOfAFile()));
  }

  // Drawing keys that keep the cursor above LOWEST_EDIT_ROW.
  void editKeys() {
    static const std::vector<std::string> across = {"?",     "?",      "?",          " ",           "=",
                                                    "r",     KEY_LEFT, KEY_RIGHT,    KEY_BACKSPACE, KEY_HOME,
                                                    KEY_END, KEY_TAB,  KEY_SHIFT_TAB};
    static const std::vector<std::string> down = {KEY_DOWN, ">", ";"};
    int row = FIRST_EDIT_ROW;
    for (int n = roll(40); n > 0; --n) {
      if (roll(6) == 0) {
        if (row + 1 < LOWEST_EDIT_ROW) {
          keys({down[static_cast<std::size_t>(roll(3))]});
          ++row;
        } else {
          keys({KEY_UP});
          --row;
        }
        continue;
      }
      keys({across[static_cast<std::size_t>(roll(static_cast<int>(across.size())))]});
    }
  }

  // The save under number 9, then the title step: the offer taken, Esc,
  // or printable keys (Del and Left among them) and Enter.
  void saveKeys() {
    keys({"s", "9", KEY_ENTER});
    int r = roll(5);
    if (r == 0) return keys({KEY_ENTER});
    if (r == 1) return keys({KEY_ESC});
    for (int n = roll(8) + 1; n > 0; --n) {
      int k = roll(12);
      keys({k == 0 ? KEY_DELETE : k == 1 ? KEY_LEFT : printable()});
    }
    keys({KEY_ENTER});
  }
};

TEST_F(SavedLevelReadBack, EverySavedLevelReadsBackInBothReaders) {
  int saved = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SetUp();
    std::filesystem::remove(dir.file("level9.pic"));
    writeStartFile();
    startEditor();
    keys({"l", "1", KEY_ENTER});
    editKeys();
    saveKeys();
    ASSERT_FALSE(runUntilOutOfKeys()) << "the editor ended";
    ASSERT_TRUE(dir.exists("level9.pic"));
    ++saved;
    const LevelData &held = editor.level;
    PlayLevelFile play;
    LevelData read;
    int enemies = 0;
    try {
      play = readLevelFileForPlay("level9.pic");
      ASSERT_TRUE(readLevelFileForEdit("level9.pic", read, enemies));
    } catch (const LevelFileDamaged &damaged) {
      FAIL() << "refused: " << damaged.what() << "\n" << dir.read("level9.pic");
    }
    for (int i = 1; i <= LEVEL_ROWS; ++i) {
      ASSERT_EQ(read.rows[i], held.rows[i]) << "row " << i;
      ASSERT_EQ(play.rows[i], held.rows[i].substr(1)) << "row " << i;
    }
    EXPECT_EQ(read.planCount, held.planCount);
    EXPECT_EQ(play.plansLeft, held.planCount);
    EXPECT_EQ(play.playerRow, held.playerRow);
    EXPECT_EQ(read.playerCol, held.playerCol);
    EXPECT_EQ(enemies, 3);
    // The title the editor shows after the save is the one both read.
    std::string shown = read.title + std::string(TITLE_LENGTH + 1 - read.title.size(), ' ');
    EXPECT_EQ(shownAt(1, 10, TITLE_LENGTH + 1), shown);
    EXPECT_EQ(play.title, read.title.empty() ? " " : read.title);
  }
  EXPECT_EQ(saved, ROUNDS);
}

}  // namespace
}  // namespace twf::test
