// The icon: the game's cells in the VGA font and colours, dot for dot, on a
// rounded tile with nothing around it, at every size; and its PNG form,
// compressed, read back by libpng.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "console/raster/icon_picture.h"
#include "console/raster/vga_font.h"
#include "generators/icongen/png_writer.h"

using console::raster::fontDot;
using console::raster::iconPicture;

namespace {

constexpr std::uint32_t BLACK = 0xFF000000u;
constexpr std::uint32_t DARK_GREY = 0xFF555555u;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t CYAN = 0xFF00AAAAu;
constexpr std::uint32_t CLEAR = 0x00000000u;
const int SIZES[] = {16, 32, 48, 64, 128, 256};

std::uint32_t at(const std::vector<std::uint32_t> &pixels, int size, int x, int y) {
  return pixels[static_cast<std::size_t>(y * size + x)];
}

TEST(Icon, EverySizeIsATileOfTheGamesColoursWithNothingAroundIt) {
  for (int size : SIZES) {
    SCOPED_TRACE(size);
    auto pixels = iconPicture(size);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size * size));
    // Whole dots: no pixel is a blend of two colours.
    std::set<std::uint32_t> seen(pixels.begin(), pixels.end());
    for (std::uint32_t pixel : seen) {
      EXPECT_TRUE(pixel == CLEAR || pixel == BLACK || pixel == DARK_GREY || pixel == WHITE || pixel == CYAN)
          << std::hex << pixel;
    }
    EXPECT_TRUE(seen.count(WHITE) == 1) << "the player";
    EXPECT_TRUE(seen.count(CYAN) == 1) << "the plan";
    // The corners are rounded off; the middle of each edge is the tile.
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
      EXPECT_EQ(at(pixels, size, x, y), CLEAR) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{size / 2, 0}, {0, size / 2}, {size - 1, size / 2}, {size / 2, size - 1}}) {
      EXPECT_EQ(at(pixels, size, x, y) >> 24, 0xFFu) << x << "," << y;
    }
  }
}

// The player's white pixels are the font's "#" (7 by 9 dots, from dot row
// 3), each dot a whole square of pixels: large at 16 and 32 pixels, where
// only the player and the plan are shown, as large as the ladder lets it
// be from 48 pixels up.
TEST(Icon, ThePlayerIsTheFontsHashDotForDot) {
  struct Case {
    int size;
    int scale;
  } cases[] = {{16, 1}, {32, 2}, {48, 1}, {64, 2}, {128, 3}, {256, 7}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    auto pixels = iconPicture(c.size);
    int left = c.size, top = c.size, right = -1, bottom = -1;
    for (int y = 0; y < c.size; ++y) {
      for (int x = 0; x < c.size; ++x) {
        if (at(pixels, c.size, x, y) != WHITE) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    ASSERT_EQ(right - left + 1, 7 * c.scale);
    ASSERT_EQ(bottom - top + 1, 9 * c.scale);
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        bool dot = fontDot('#', (x - left) / c.scale, 3 + (y - top) / c.scale);
        EXPECT_EQ(at(pixels, c.size, x, y) == WHITE, dot) << x << "," << y;
      }
    }
  }
}

// From 48 pixels up the ladder's rails stand either side of the player,
// in cyan, dot columns 3 and 4 of "├" and of "┤": two dots thick.
TEST(Icon, FromFortyEightPixelsTheLadderStandsBesideThePlayer) {
  for (auto [size, scale] : {std::pair{48, 1}, {128, 3}, {256, 7}}) {
    SCOPED_TRACE(size);
    auto pixels = iconPicture(size);
    int row = size / 2;
    std::vector<int> cyanRuns;  // the widths of the cyan runs across the middle row
    for (int x = 0, run = 0; x <= size; ++x) {
      if (x < size && at(pixels, size, x, row) == CYAN) {
        ++run;
      } else if (run > 0) {
        cyanRuns.push_back(run);
        run = 0;
      }
    }
    ASSERT_GE(cyanRuns.size(), 2u);
    EXPECT_EQ(cyanRuns[0], 2 * scale);
    EXPECT_EQ(cyanRuns[1], 2 * scale);
  }
}

// libpng reads the picture back exactly, and the file is smaller than the
// pixels it holds.
TEST(Icon, ThePngHoldsThePictureExactlyCompressed) {
  for (int size : SIZES) {
    SCOPED_TRACE(size);
    auto pixels = iconPicture(size);
    std::string png = twf::icongen::pngOf(pixels, size, size);
    ASSERT_FALSE(png.empty());
    EXPECT_LT(png.size(), static_cast<std::size_t>(size * size * 4));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&image, png.data(), png.size()), 0) << image.message;
    EXPECT_EQ(image.width, static_cast<png_uint_32>(size));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(size));
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr), 0) << image.message;
    for (int i = 0; i < size * size; ++i) {
      const png_byte *p = &rgba[static_cast<std::size_t>(i) * 4];
      std::uint32_t argb =
          (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
      ASSERT_EQ(argb, pixels[static_cast<std::size_t>(i)]) << i % size << "," << i / size;
    }
  }
}

}  // namespace
