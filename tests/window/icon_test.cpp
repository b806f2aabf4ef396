// The icon: the game's cells in the VGA font and colours at every size, and
// its PNG form read back by zlib, an inflater of its own.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/raster/icon_picture.h"
#include "generators/icongen/png_writer.h"

using console::raster::iconPicture;

namespace {

constexpr std::uint32_t BLACK = 0xFF000000u;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t CYAN = 0xFF00AAAAu;

std::uint32_t at(const std::vector<std::uint32_t> &pixels, int size, int x, int y) {
  return pixels[static_cast<std::size_t>(y * size + x)];
}

std::uint32_t bigEndian(const std::string &bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

struct Chunk {
  std::string type;
  std::string data;
};

// The chunks of a PNG, each one's CRC checked by zlib.
std::vector<Chunk> chunksOf(const std::string &png) {
  std::vector<Chunk> chunks;
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  for (std::size_t at = 8; at + 12 <= png.size();) {
    std::uint32_t length = bigEndian(png, at);
    std::string typed = png.substr(at + 4, 4 + length);
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(typed.data()), static_cast<uInt>(typed.size()));
    EXPECT_EQ(bigEndian(png, at + 8 + length), crc) << typed.substr(0, 4);
    chunks.push_back({typed.substr(0, 4), typed.substr(4)});
    at += 12 + length;
  }
  return chunks;
}

TEST(Icon, EverySizeIsOpaqueWithBlackCornersAndTheGamesColours) {
  for (int size : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    auto pixels = iconPicture(size);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size * size));
    bool white = false, cyan = false;
    for (std::uint32_t pixel : pixels) {
      EXPECT_EQ(pixel >> 24, 0xFFu);
      white = white || (pixel & 0xFFFFFFu) >= 0xC0C0C0u;
      cyan = cyan || (((pixel >> 16) & 0xFF) < 0x20 && (pixel & 0xFF) > 0x40);
    }
    EXPECT_TRUE(white) << "the player";
    EXPECT_TRUE(cyan) << "the ladder and the plan";
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
      EXPECT_EQ(at(pixels, size, x, y), BLACK);
    }
  }
}

// At 256 pixels each dot of the font is a 7x7 square: the scene (four cells
// of 9x16 dots by two rows) is 252x224, centred.
TEST(Icon, TheLargestShowsTheFontsDotsWhole) {
  auto pixels = iconPicture(256);
  const int left = 2, top = 16, scale = 7;
  auto dot = [&](int cell, int row, int x, int y) {
    return at(pixels, 256, left + (cell * 9 + x) * scale + 3, top + (row * 16 + y) * scale + 3);
  };
  // The ladder's left rail: "├" has its upright in dot column 3 in every row.
  for (int y = 0; y < 16; ++y) EXPECT_EQ(dot(0, 1, 3, y), CYAN) << y;
  // "├" joins the rung (dot row 7) through the ninth column; the player between.
  EXPECT_EQ(dot(0, 1, 8, 7), CYAN);
  EXPECT_EQ(dot(1, 1, 0, 7), CYAN);
  bool playerDot = false;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 9; ++x) {
      std::uint32_t pixel = dot(1, 0, x, y);
      EXPECT_TRUE(pixel == WHITE || pixel == BLACK) << x << "," << y;
      playerDot = playerDot || pixel == WHITE;
    }
  }
  EXPECT_TRUE(playerDot);
  // A dot is drawn whole: its seven pixels in a row agree.
  for (int i = 0; i < scale; ++i)
    EXPECT_EQ(at(pixels, 256, left + 3 * scale + i, top + 16 * scale + 3), CYAN);
}

TEST(Icon, ThePngHoldsThePictureExactly) {
  for (int size : {16, 256}) {  // one IDAT block, and several
    SCOPED_TRACE(size);
    auto pixels = iconPicture(size);
    std::string png = twf::icongen::pngOf(pixels, size, size);
    auto chunks = chunksOf(png);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(bigEndian(chunks[0].data, 0), static_cast<std::uint32_t>(size));
    EXPECT_EQ(bigEndian(chunks[0].data, 4), static_cast<std::uint32_t>(size));
    EXPECT_EQ(chunks[0].data.substr(8), std::string("\x08\x06\x00\x00\x00", 5));
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    std::size_t rowBytes = 1 + 4 * static_cast<std::size_t>(size);
    std::vector<Bytef> raw(rowBytes * static_cast<std::size_t>(size) + 1);
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef *>(chunks[1].data.data()),
                         chunks[1].data.size()),
              Z_OK);
    ASSERT_EQ(rawSize, rowBytes * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y) {
      const Bytef *row = &raw[static_cast<std::size_t>(y) * rowBytes];
      ASSERT_EQ(row[0], 0) << "row " << y << " unfiltered";
      for (int x = 0; x < size; ++x) {
        const Bytef *p = row + 1 + 4 * x;
        std::uint32_t argb =
            (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        ASSERT_EQ(argb, at(pixels, size, x, y)) << x << "," << y;
      }
    }
  }
}

}  // namespace
