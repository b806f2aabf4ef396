#include "console/raster/icon_picture.h"

#include <algorithm>

#include "console/raster/text_raster.h"
#include "console/raster/vga_font.h"

namespace console::raster {
namespace {

struct IconCell {
  std::uint8_t code;
  int color;
};

// Two rows of four cells: the player between the ladder's rails, the ladder
// going on below, a plan beside it on a wall.
constexpr int SCENE_COLS = 4;
constexpr int SCENE_ROWS = 2;
constexpr IconCell SCENE[SCENE_ROWS][SCENE_COLS] = {
    {{0xC3, 3}, {'#', 15}, {0xB4, 3}, {0xFE, 3}},
    {{0xC3, 3}, {0xC4, 3}, {0xB4, 3}, {0xCD, 3}},
};
constexpr int SCENE_WIDTH = SCENE_COLS * FONT_WIDTH;    // 36
constexpr int SCENE_HEIGHT = SCENE_ROWS * FONT_HEIGHT;  // 32
constexpr std::uint32_t OPAQUE = 0xFF000000u;

std::uint32_t sceneDot(int x, int y) {
  const IconCell &cell = SCENE[y / FONT_HEIGHT][x / FONT_WIDTH];
  return fontDot(cell.code, x % FONT_WIDTH, y % FONT_HEIGHT) ? pcColor(cell.color) : 0u;
}

// Crisp whole-number enlargement, centred.
void drawScaled(int size, int scale, std::vector<std::uint32_t> &pixels) {
  int left = (size - SCENE_WIDTH * scale) / 2;
  int top = (size - SCENE_HEIGHT * scale) / 2;
  for (int y = 0; y < SCENE_HEIGHT * scale; ++y) {
    for (int x = 0; x < SCENE_WIDTH * scale; ++x) {
      pixels[static_cast<std::size_t>((top + y) * size + left + x)] = OPAQUE | sceneDot(x / scale, y / scale);
    }
  }
}

// Each pixel the mean of the dots it covers: the scene filling the width.
void drawAveraged(int size, std::vector<std::uint32_t> &pixels) {
  double perPixel = static_cast<double>(SCENE_WIDTH) / size;  // dots per pixel
  int height = std::max(1, static_cast<int>(SCENE_HEIGHT / perPixel + 0.5));
  int top = (size - height) / 2;
  constexpr int SAMPLES = 8;  // per pixel and direction
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < size; ++x) {
      double sum[3] = {0, 0, 0};
      for (int sy = 0; sy < SAMPLES; ++sy) {
        for (int sx = 0; sx < SAMPLES; ++sx) {
          int dx = std::min(SCENE_WIDTH - 1, static_cast<int>((x + (sx + 0.5) / SAMPLES) * perPixel));
          int dy = std::min(SCENE_HEIGHT - 1, static_cast<int>((y + (sy + 0.5) / SAMPLES) * perPixel));
          std::uint32_t dot = sceneDot(dx, dy);
          for (int c = 0; c < 3; ++c) sum[c] += (dot >> (16 - 8 * c)) & 0xFF;
        }
      }
      std::uint32_t rgb = 0;
      for (int c = 0; c < 3; ++c) {
        rgb = (rgb << 8) | static_cast<std::uint32_t>(sum[c] / (SAMPLES * SAMPLES) + 0.5);
      }
      pixels[static_cast<std::size_t>((top + y) * size + x)] = OPAQUE | rgb;
    }
  }
}

}  // namespace

std::vector<std::uint32_t> iconPicture(int size) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), OPAQUE);
  int scale = size / SCENE_WIDTH;
  // A whole-number scale when it fills most of the square; small sizes and
  // ones just above a step are averaged instead.
  if (scale >= 1 && SCENE_WIDTH * scale * 4 >= size * 3) {
    drawScaled(size, scale, pixels);
  } else {
    drawAveraged(size, pixels);
  }
  return pixels;
}

}  // namespace console::raster
