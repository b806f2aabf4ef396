// The PC text palette and its nearest forms on terminals of 8, 16, 256 and
// direct colours. Free of curses so that it can be tested alone.
#pragma once

#include <cstdint>

namespace console::palette {

// The exact VGA colours, in PC order (0 black, 1 blue, ... 6 brown, 7 light
// grey, 8-15 bright), as 0xRRGGBB.
inline constexpr std::uint32_t VGA_RGB[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                              0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                              0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The colour of an xterm colour index 16-255: 16-231 the 6x6x6 cube,
// 232-255 the grey ramp (0-15 belong to the user's theme).
std::uint32_t xtermRgb(int index);

// The cube or grey-ramp index (16-255, never the themable 0-15) closest to
// an RGB colour.
int nearestXtermIndex(std::uint32_t rgb);

// The colour number for a direct-colour terminal. Such terminals take the
// numbers 0-7 as their themable ANSI colours, so black goes as the darkest
// grey that is not among them.
int directColor(std::uint32_t rgb);

// The ANSI colour number (0-15) that names the same colour as a PC colour
// (PC 1 blue is ANSI 4, PC 4 red is ANSI 1, PC 6 brown is ANSI 3 ...).
int ansiOfPc(int pc);

}  // namespace console::palette
