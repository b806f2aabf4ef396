// The editing screen: position display, command line, key legend and the
// blinking cursor over the level.
#pragma once

#include <string>

namespace twf {

inline const std::string COMMAND_LINE_TEXT = "<L>oad a Level    <S>ave Level    <E>xit Creator";
inline constexpr int COMMAND_LINE_ROW = 1;
inline constexpr int COMMAND_LINE_COL = 32;

// How a dialog hands the screen back to editing.
enum class Reentry {
  None,    // nothing to redraw
  Full,    // both legend rows and the command line
  Normal,  // legend row 25 and the command line
  Short,   // the command line only
};

void drawLegendRow24();
void drawLegendRow25();
void drawCommandLine();
void reenterEditing(Reentry how);

void showPosition();
// Blinks a block over the cell under the editing cursor until a key comes;
// the cell is then redrawn from the level's row text.
std::string waitKeyOnGrid();

// The title (nothing for NO_TITLE) and, once there is one, "L" with the
// current level number, on row 1.
void showTitleAndNumber(const std::string &title);

// Writes a message in blinking yellow on row 1 and leaves it for two seconds.
void showEditorMessage(int col, const std::string &text);

}  // namespace twf
