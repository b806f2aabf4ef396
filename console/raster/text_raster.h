// The 80x25 screen model as VGA text-mode pixels: 720x400 in the exact PC
// colours, blinking cells and the underline cursor in the phase asked for.
// Free of SDL so that it can be tested alone.
#pragma once

#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/raster/vga_font.h"

namespace console::raster {

inline constexpr int RASTER_WIDTH = SCREEN_COLS * FONT_WIDTH;    // 720
inline constexpr int RASTER_HEIGHT = SCREEN_ROWS * FONT_HEIGHT;  // 400

// The VGA's 720x400 mode refreshes 70.086 times a second; blinking text
// changes every 16 frames, the cursor every 8.
inline constexpr double VGA_FRAMES_PER_SECOND = 70.086;
inline constexpr double BLINK_PHASE_SECONDS = 16.0 / VGA_FRAMES_PER_SECOND;
inline constexpr double CURSOR_PHASE_SECONDS = 8.0 / VGA_FRAMES_PER_SECOND;
// The BIOS's underline cursor: scan lines 13 and 14 of the 16.
inline constexpr int CURSOR_FIRST_LINE = 13;
inline constexpr int CURSOR_LAST_LINE = 14;

struct Phases {
  bool blinkHidden = false;  // blinking cells show only their background
  bool cursorOn = false;     // the underline is drawn
  bool operator==(const Phases &) const = default;
};

// The phases at a moment of a steady clock (seconds).
Phases phasesAt(double seconds);
// When the phase that matters for this screen next changes, after seconds:
// only blinking cells and a visible cursor make the picture change.
double nextPhaseChange(double seconds, bool anyBlinking, bool cursorShown);

bool anyBlinking(const ScreenModel &model);
bool cursorShown(const ScreenModel &model);

// 0xRRGGBB of a PC colour 0-15.
std::uint32_t pcColor(int color);

// Draws the whole screen into pixels (RASTER_WIDTH x RASTER_HEIGHT, rows
// top to bottom, each pixel its PC colour 0-15).
void rasterize(const ScreenModel &model, Phases phases, std::vector<std::uint8_t> &pixels);

// What one cell shows in the given phases; cells that look the same need
// no drawing.
struct CellLook {
  Cell cell;
  bool hidden = false;  // a blinking cell in its off phase
  bool cursor = false;  // the underline is drawn in it
  bool operator==(const CellLook &) const = default;
};
CellLook lookOf(const ScreenModel &model, Phases phases, int row, int col);  // 0-based
// Draws one cell (0-based row and column) into a raster as above.
void rasterizeCell(const CellLook &look, int row, int col, std::vector<std::uint8_t> &pixels);

// Where the 720x400 picture goes in an output of this size: the largest
// whole multiple that fits, centred, the rest black. Where no multiple
// above 1 fits (a 1280x800 or 1366x768 screen) it is the largest size that
// fits, its shape kept, each pixel of the picture one of the raster's
// nearest dot (the dots one or two pixels wide, as even as the output
// allows); an output smaller than the picture (a window manager may ignore
// the window's minimum size) gets it shrunk so too.
struct Placement {
  int x = 0;  // the picture's rectangle in the output
  int y = 0;
  int width = 0;
  int height = 0;
  // The first output column (row) of the picture that shows raster column
  // (row) at or after this one; RASTER_WIDTH (RASTER_HEIGHT) gives the end.
  int columnOf(int rasterX) const { return scaledUp(rasterX, width, RASTER_WIDTH); }
  int rowOf(int rasterY) const { return scaledUp(rasterY, height, RASTER_HEIGHT); }
  // The raster column (row) that a column (row) of the picture shows.
  int rasterColumn(int column) const { return scaledDown(column, width, RASTER_WIDTH); }
  int rasterRow(int row) const { return scaledDown(row, height, RASTER_HEIGHT); }

 private:
  static int scaledUp(int n, int size, int whole) {
    return static_cast<int>((static_cast<long long>(n) * size + whole - 1) / whole);
  }
  static int scaledDown(int n, int size, int whole) {
    return static_cast<int>(static_cast<long long>(n) * whole / size);
  }
};
Placement placeRaster(int outputWidth, int outputHeight);

}  // namespace console::raster
