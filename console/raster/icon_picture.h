// The program's icon: a few cells of the game drawn in the VGA font and
// colours, the player "#" on a ladder beside a plan "■", on black. The same
// picture is the window's icon and, written as PNG at build time
// (generators/icongen), the desktop's.
#pragma once

#include <cstdint>
#include <vector>

namespace console::raster {

// size x size pixels as 0xAARRGGBB, rows top to bottom.
std::vector<std::uint32_t> iconPicture(int size);

}  // namespace console::raster
