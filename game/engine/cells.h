// Reading and writing the playfield. The level exists only as the characters
// shown on the screen; every rule reads a cell with cellAt and writes one
// with drawCell.
#pragma once

#include <string>

namespace twf {

inline constexpr char PLAYER_GLYPH = '#';
inline constexpr char ENEMY_GLYPH = '*';
inline constexpr int BLINKING_WHITE = 31;
// drawCell with this colour keeps the colour last set.
inline constexpr int KEEP_COLOR = -1;

// The character shown at a cell. Cells outside rows 1-24 and columns 1-80
// read as walls ("═" above and below, "║" left and right), so that a hand-made
// level with gaps in its frame keeps every mover on the screen.
char cellAt(int row, int col);

// setCursor, setColor(colour, 0) unless KEEP_COLOR, the text, then a line
// end of code 11 so that the cursor goes home and nothing scrolls.
void drawCell(int row, int col, const std::string &text, int colour = KEEP_COLOR);
void drawCell(int row, int col, char ch, int colour = KEEP_COLOR);

// The frame around the playfield in black on black: rows 1 and 24, columns
// 1 and 80. The rules read it as walls; the player does not see it.
void drawInvisibleFrame();

// The player takes the plan at the cell: plansLeft minus one, a space in the
// cell (colour as last set), then the policy's planTaken hook, which does not
// return in the game when that was the last plan.
void collectPlan(int row, int col);

}  // namespace twf
