/*
 * Turns the screen model and a clock reading into pixels holding PC colour numbers, and works out
 * where they go in an output. The clock becomes phases, lookOf combines a cell with them into what
 * it shows, and rasterizeCell draws that look. rasterize does so for the whole screen, while a
 * caller can compare looks and redraw single cells. Nothing is kept between calls.
 */
#include "console/raster/text_raster.h"

#include <algorithm>
#include <cmath>

#include "console/palette/palette.h"

namespace console::raster {

namespace {

bool oddPhase(double seconds, double phaseLength) {
  return static_cast<long long>(std::floor(seconds / phaseLength)) % 2 == 1;
}

double nextMultiple(double seconds, double phaseLength) {
  return (std::floor(seconds / phaseLength) + 1.0) * phaseLength;
}

}  // namespace

// Counting from zero, text starts visible and the cursor starts on. At 0.12 s the cursor is off
// and text still visible; at 0.25 s the cursor is on again and blinking text hidden.
Phases phasesAt(double seconds) {
  return Phases{oddPhase(seconds, BLINK_PHASE_SECONDS), !oddPhase(seconds, CURSOR_PHASE_SECONDS)};
}

double nextPhaseChange(double seconds, bool blinking, bool cursor) {
  double next = HUGE_VAL;
  if (blinking) next = nextMultiple(seconds, BLINK_PHASE_SECONDS);
  if (cursor) next = std::min(next, nextMultiple(seconds, CURSOR_PHASE_SECONDS));
  return next;
}

bool anyBlinking(const ScreenModel &model) {
  const Cell *first = &model.cells[0][0];
  return std::any_of(first, first + SCREEN_ROWS * SCREEN_COLS,
                     [](const Cell &cell) { return cell.fg >= BLINK_BIT; });
}

bool cursorShown(const ScreenModel &model) {
  return model.cursorVisible && model.cursorRow >= 1 && model.cursorRow <= SCREEN_ROWS &&
         model.cursorCol >= 1 && model.cursorCol <= SCREEN_COLS;
}

std::uint32_t pcColor(int color) { return palette::VGA_RGB[color & 15]; }

CellLook lookOf(const ScreenModel &model, Phases phases, int row, int col) {
  const Cell &cell = model.cells[row][col];
  return CellLook{
      cell, cell.fg >= BLINK_BIT && phases.blinkHidden,
      phases.cursorOn && cursorShown(model) && model.cursorRow == row + 1 && model.cursorCol == col + 1};
}

// Writes into pixels without resizing it, so it must already hold the whole raster.
void rasterizeCell(const CellLook &look, int row, int col, std::vector<std::uint8_t> &pixels) {
  auto fg = static_cast<std::uint8_t>(look.cell.fg & 15);
  auto bg = static_cast<std::uint8_t>(look.cell.bg & 7);
  std::uint8_t *origin = &pixels[static_cast<std::size_t>(row * FONT_HEIGHT) * RASTER_WIDTH +
                                 static_cast<std::size_t>(col * FONT_WIDTH)];
  for (int y = 0; y < FONT_HEIGHT; ++y) {
    std::uint8_t *line = origin + static_cast<std::size_t>(y) * RASTER_WIDTH;
    // The underline is tested apart from the dots, so the cursor still shows in a cell whose
    // character is hidden.
    bool underline = look.cursor && y >= CURSOR_FIRST_LINE && y <= CURSOR_LAST_LINE;
    std::uint16_t dots = look.hidden ? 0 : VGA_FONT[look.cell.ch][y];
    for (int x = 0; x < FONT_WIDTH; ++x)
      line[x] = underline || ((dots >> (FONT_WIDTH - 1 - x)) & 1u) ? fg : bg;
  }
}

void rasterize(const ScreenModel &model, Phases phases, std::vector<std::uint8_t> &pixels) {
  pixels.resize(static_cast<std::size_t>(RASTER_WIDTH) * RASTER_HEIGHT);
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    for (int c = 0; c < SCREEN_COLS; ++c) rasterizeCell(lookOf(model, phases, r, c), r, c, pixels);
  }
}

Placement placeRaster(int outputWidth, int outputHeight) {
  Placement p;
  if (outputWidth <= 0 || outputHeight <= 0) return p;
  // An output of 1920x1080 gives scale 2: 1440x800 at 240,140. One of 1366x768 gives 1, so the
  // width limits it: 1366x758 at 0,5.
  int scale = std::min(outputWidth / RASTER_WIDTH, outputHeight / RASTER_HEIGHT);
  if (scale >= 2) {
    p.width = RASTER_WIDTH * scale;
    p.height = RASTER_HEIGHT * scale;
  } else if (static_cast<long long>(outputWidth) * RASTER_HEIGHT <=
             static_cast<long long>(outputHeight) * RASTER_WIDTH) {
    p.width = outputWidth;
    // Rounding down could leave no height in a very narrow output, so one row is kept.
    p.height = std::max(1, outputWidth * RASTER_HEIGHT / RASTER_WIDTH);
  } else {
    p.height = outputHeight;
    p.width = std::max(1, outputHeight * RASTER_WIDTH / RASTER_HEIGHT);
  }
  p.x = (outputWidth - p.width) / 2;
  p.y = (outputHeight - p.height) / 2;
  return p;
}

}  // namespace console::raster
