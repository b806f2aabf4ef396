/*
 * Checks how finalScreenText turns a grid of code page 437 cells into UTF-8 text: which rows and
 * blanks it keeps, and which cells count as blank. Each test starts from a default ScreenModel,
 * changed through put where it needs content, and compares the whole text.
 */
#include "console/terminal/final_screen.h"

#include <gtest/gtest.h>

#include <string>

using console::Cell;
using console::ScreenModel;
using console::terminal::finalScreenText;

namespace {

// Rows and columns count from 1, cells from 0; the text must fit in its row.
void put(ScreenModel &model, int row, int col, const std::string &cp437, int fg = 7, int bg = 0) {
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    model.cells[row - 1][col - 1 + static_cast<int>(i)] = Cell{
        static_cast<std::uint8_t>(cp437[i]), static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg)};
  }
}

}  // namespace

TEST(FinalScreen, BlankScreenLeavesNothing) { EXPECT_EQ(finalScreenText(ScreenModel{}), ""); }

TEST(FinalScreen, RowsUpToTheLastVisibleOneAsUtf8WithoutTrailingBlanks) {
  ScreenModel model;
  put(model, 1, 1, "Score \xCD\xCD");
  put(model, 3, 5, "Bye");
  put(model, 3, 20, "   ");
  EXPECT_EQ(finalScreenText(model), "Score \u2550\u2550\n\n    Bye\n");
}

TEST(FinalScreen, CellsThatDoNotShowCountAsBlank) {
  ScreenModel model;
  put(model, 2, 1, "seen");
  put(model, 2, 6, "hidden", 0, 0);        // black on black
  put(model, 4, 1, "dark", 4 + 16, 4);     // blinking red on red
  // Replaces the second e of "seen", leaving "se n": the cell becomes a space, and the n keeps its
  // column.
  put(model, 2, 3, std::string(1, '\0'));  // code 0
  EXPECT_EQ(finalScreenText(model), "\nse n\n");
}

TEST(FinalScreen, TheBottomRightCellIsKept) {
  ScreenModel model;
  put(model, 25, 80, "\xFE");
  std::string text = finalScreenText(model);
  EXPECT_EQ(text, std::string(24, '\n') + std::string(79, ' ') + "\u25A0\n");
}
