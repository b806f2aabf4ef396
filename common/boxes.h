// Framed boxes for the dialogs.
#pragma once

namespace twf {

// Corner cells of the box, shared with the callers; drawCenteredDoubleBox
// sets it, the other two draw what the caller set.
struct BoxFrame {
  int top = 0, left = 0, bottom = 0, right = 0;
};

extern BoxFrame boxFrame;

// Centres a box of the outer size on the 80x25 screen and draws it double
// lined, black on white. A size outside width 3-78, height 2-23 is a fault
// of the caller: beep and end the program.
void drawCenteredDoubleBox(int width, int height);
// Double-lined box at boxFrame in the current colours.
void drawDoubleBox();
// Single-lined box at boxFrame, black on white.
void drawSingleBox();
// All three leave the colours at 15 on 0.

}  // namespace twf
