// The VGA text font: 256 code page 437 glyphs of 9x16 dots, the ninth column
// filled for the line-drawing characters as the VGA did. Made from the
// font file at build time (generators/fontgen).
#pragma once

#include <cstdint>

namespace console::raster {

inline constexpr int FONT_WIDTH = 9;
inline constexpr int FONT_HEIGHT = 16;

// Row by row; bit 8 is the leftmost dot.
extern const std::uint16_t VGA_FONT[256][FONT_HEIGHT];

inline bool fontDot(std::uint8_t code, int x, int y) {
  return ((VGA_FONT[code][y] >> (FONT_WIDTH - 1 - x)) & 1u) != 0;
}

}  // namespace console::raster
