/*
 * Draws the frame, hands the field inside it to the shared field editor, and on return turns the
 * typed text into the path prefix kept in settings.
 */
#include "game/shell/path_dialog.h"

#include <string>

#include "common/field_editor.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/files/file_places.h"

namespace twf {
namespace {

void drawPathFrame() {
  const std::string empty =
      console::cp437("         ║                                                       ║");
  const std::string lines[] = {
      console::cp437("         ╓───┤ Change Current Path ├─────────────────────────────╖"),
      empty,
      console::cp437("         ║  Please enter new path, or ENTER for no change.       ║"),
      empty,
      empty,
      console::cp437("         ║  Path :                                               ║"),
      empty,
      console::cp437("         ╙───────────────────────────────────────────────────────╜"),
      std::string(66, ' '),
  };
  // Nine lines starting at row 7 fill rows 7 to 15, so the sixth, the one with "Path :", lands on
  // row 12, PATH_FIELD_ROW; a line added above it would part the label from its field.
  console::setCursor(7, 1);
  for (const std::string &line : lines) console::writeLine(line);
}

}  // namespace

Screen changePath() {
  drawPathFrame();
  EditField &f = editFieldState;
  // The record outlives this call, so text and limits left from earlier use must be replaced
  // before editField runs.
  f.digitsOnly = false;
  f.arrowsLeave = false;
  f.editText.clear();
  f.fieldRow = PATH_FIELD_ROW;
  f.firstCol = PATH_FIELD_FIRST_COL;
  f.cursorCol = PATH_FIELD_FIRST_COL;
  f.lastCol = PATH_FIELD_LAST_COL;
  editField();
  if (!f.editText.empty() && !f.cancelled) settings.pathPrefix = console::fromWorkingDirectory(f.editText);
  return Screen::MainMenuDraw;
}

}  // namespace twf
