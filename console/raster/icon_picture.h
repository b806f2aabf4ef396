// The program's icon: a few cells of the game drawn dot for dot in the VGA
// font and colours on a rounded black tile, with nothing (transparent)
// around the tile. From 48 pixels up the player "#" stands between a
// ladder's rails beside a plan "■" on a wall; at 16 and 32 pixels, where
// the ladder would not be readable, only the player and the plan. Each dot
// of the font is a whole square of pixels. The same picture is the
// window's icon and, written as PNG at build time (generators/icongen),
// the desktop's.
#pragma once

#include <cstdint>
#include <vector>

namespace console::raster {

// size x size pixels as 0xAARRGGBB, rows top to bottom.
std::vector<std::uint32_t> iconPicture(int size);

}  // namespace console::raster
