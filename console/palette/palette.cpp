/*
 * Converts colours by arithmetic and small tables, keeping no state between calls. The
 * nearest-colour search runs each candidate index back through xtermRgb and compares squared
 * channel distances, so both directions share one set of levels.
 */
#include "console/palette/palette.h"

#include <initializer_list>

namespace console::palette {
namespace {

constexpr int CUBE_LEVELS[6] = {0, 95, 135, 175, 215, 255};

int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

long distance(std::uint32_t a, std::uint32_t b) {
  long total = 0;
  for (int shift : {16, 8, 0}) {
    long d = channel(a, shift) - channel(b, shift);
    total += d * d;
  }
  return total;
}

}  // namespace

std::uint32_t xtermRgb(int index) {
  if (index < 16) index = 16;
  if (index < 232) {
    int i = index - 16;
    auto r = static_cast<std::uint32_t>(CUBE_LEVELS[i / 36]);
    auto g = static_cast<std::uint32_t>(CUBE_LEVELS[(i / 6) % 6]);
    auto b = static_cast<std::uint32_t>(CUBE_LEVELS[i % 6]);
    return (r << 16) | (g << 8) | b;
  }
  auto grey = static_cast<std::uint32_t>(8 + 10 * (index - 232));
  return (grey << 16) | (grey << 8) | grey;
}

// Only a strictly smaller distance replaces the best, so a tie keeps the lower index. 0x0000AA
// gives 19: its blue, 175, is 5 away from 170, a distance of 25.
int nearestXtermIndex(std::uint32_t rgb) {
  int best = 16;
  long bestDistance = distance(rgb, xtermRgb(best));
  for (int index = 17; index < 256; ++index) {
    long d = distance(rgb, xtermRgb(index));
    if (d < bestDistance) {
      best = index;
      bestDistance = d;
    }
  }
  return best;
}

int directColor(std::uint32_t rgb) { return rgb < 8 ? 0x010101 : static_cast<int>(rgb); }

int ansiOfPc(int pc) {
  static constexpr int ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int base = pc & 7;
  // Bit 3 passes through unchanged: 9 gives 4 + 8 = 12.
  return ANSI[base] + (pc & 8);
}

}  // namespace console::palette
