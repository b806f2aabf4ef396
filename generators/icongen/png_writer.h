// Writes RGBA pictures as PNG files, compressed (libpng).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace twf::icongen {

// width x height pixels as 0xAARRGGBB, rows top to bottom; the PNG's bytes
// ("" if libpng fails).
std::string pngOf(const std::vector<std::uint32_t> &pixels, int width, int height);

}  // namespace twf::icongen
