// Writes RGBA pictures as PNG files, with no library: the image data goes
// into stored (uncompressed) deflate blocks, which every PNG reader takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace twf::icongen {

// width x height pixels as 0xAARRGGBB, rows top to bottom; the PNG's bytes.
std::string pngOf(const std::vector<std::uint32_t> &pixels, int width, int height);

}  // namespace twf::icongen
