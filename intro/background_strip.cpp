/*
 * Scrolls a wide background picture to the left, one column per call of scrollFrame(). The picture
 * is a row of segments; each frame joins the end of the current segment to the start of the next.
 * The position lives in the shared intro state, which must hold the strip from
 * buildBackgroundStrip() before the first frame.
 */
#include "intro/background_strip.h"

#include <string>

#include "common/display.h"
#include "console/console.h"
#include "intro/intro_wait.h"

namespace twf {
namespace {

const std::string ROW_12 = "═════-═════-═════-═════-═════-═════-═════-═════-═════-═════-═════-═════-═════-═";
const std::string EMPTY_SEGMENT(SEGMENT_LENGTH, ' ');

const std::string STRIP_TEXT[STRIP_ROWS][STRIP_SEGMENTS] = {
    {"                                  ├─┤════├─┤                    ├─┤═══════▌════",
     "                          ────────                                             ", EMPTY_SEGMENT},
    {"                                  ├─┤    ├─┤                    ├─┤       ▐    ",
     "                    ├─┤════      ═════    ════                               ║ ", EMPTY_SEGMENT},
    {"                                  ├─┤    ├─┤                    ├─┤       ▌    ",
     "                    ├─┤                                           ║          ║ ",
     "                    ■ ■ ■ ■ ■ ■ ■ ■                                            "},
    {ROW_12, ROW_12, ROW_12},
};

// Segment n (1-based) of a strip row; past the last one the strip is empty.
std::string segment(int rowIndex, int n) {
  // While the last segment scrolls, scrollFrame() asks for the one after it; this answers with an
  // empty text instead of reading past the array.
  if (n < 1 || n > STRIP_SEGMENTS) return "";
  return intro.backgroundStrip.segments[rowIndex][n - 1];
}

std::string lastChars(const std::string &text, int count) {
  if (count >= static_cast<int>(text.size())) return text;
  if (count <= 0) return "";
  return text.substr(text.size() - static_cast<std::size_t>(count));
}

std::string firstChars(const std::string &text, int count) {
  if (count <= 0) return "";
  return text.substr(0, static_cast<std::size_t>(count));
}

}  // namespace

BackgroundStrip buildBackgroundStrip() {
  BackgroundStrip strip;
  for (int r = 0; r < STRIP_ROWS; ++r)
    for (int s = 0; s < STRIP_SEGMENTS; ++s) strip.segments[r][s] = console::cp437(STRIP_TEXT[r][s]);
  return strip;
}

void scrollFrame() {
  introWait();
  console::setColor(display.tileColor, 0);
  for (int r = 0; r < STRIP_ROWS; ++r) {
    int row = STRIP_FIRST_ROW + r;
    // The approaching enemy shares row 11 with the strip and moves one column left per frame, at
    // the same pace as the background.
    bool enemyRow = intro.enemyComing && row == 11;
    if (enemyRow) {
      console::setCursor(11, intro.demoEnemyCol);
      console::writeText(" ");
      --intro.demoEnemyCol;
    }
    console::setCursor(row, 1);
    // With rightCount 77 and leftCount 3, the last 77 characters of this segment are followed by
    // the first 3 of the next. The cuts count bytes, so the text must already be in cp437, one
    // byte per column.
    console::writeLine(lastChars(segment(r, intro.segmentIndex), intro.rightCount) +
                       firstChars(segment(r, intro.segmentIndex + 1), intro.leftCount));
    // Drawn after the strip line, which would otherwise overwrite it; the tile colour is then
    // restored for the rows below.
    if (enemyRow) {
      console::setCursor(11, intro.demoEnemyCol);
      console::setColor(display.enemyColor, 0);
      console::writeText("*");
      console::setColor(display.tileColor, 0);
    }
  }
  --intro.rightCount;
  ++intro.leftCount;
  // A segment lasts 80 frames, from rightCount 80 down to 1. At 0 the next segment fills the row
  // alone, so the counts start again at 80 and 0 and their sum stays the same.
  if (intro.rightCount == 0) {
    ++intro.segmentIndex;
    intro.rightCount = 80;
    intro.leftCount = 0;
  }
}

}  // namespace twf
