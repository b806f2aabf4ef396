/*
 * Holds the shared editor record and reads or writes level characters by screen cell.
 */
#include "editor/state/editor_state.h"

namespace twf {

EditorState editor;

char levelCharAt(int row, int col) {
  const std::string &text = editor.level.rows[row - 1];
  return col >= 1 && col <= static_cast<int>(text.size()) ? text[col - 1] : ' ';
}

void setLevelChar(int row, int col, char c) {
  std::string &text = editor.level.rows[row - 1];
  // A short row is padded with blanks: writing column 10 of a 4-character row makes it 10 long.
  if (static_cast<int>(text.size()) < col) text.resize(col, ' ');
  text[col - 1] = c;
}

}  // namespace twf
