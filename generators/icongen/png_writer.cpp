/*
 * Reorders packed pixels into the byte order libpng expects and has its simplified API compress
 * them in memory.
 */
#include "generators/icongen/png_writer.h"

#include <png.h>

namespace twf::icongen {

std::string pngOf(const std::vector<std::uint32_t> &pixels, int width, int height) {
  std::vector<png_byte> rgba(pixels.size() * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // The alpha byte moves from the top of the word to the end: 0x80FF4020 becomes FF, 40, 20, 80.
    rgba[4 * i] = static_cast<png_byte>(pixels[i] >> 16);
    rgba[4 * i + 1] = static_cast<png_byte>(pixels[i] >> 8);
    rgba[4 * i + 2] = static_cast<png_byte>(pixels[i]);
    rgba[4 * i + 3] = static_cast<png_byte>(pixels[i] >> 24);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr) == 0) return "";
  std::string out(size, '\0');
  // The row stride of 0 means rows without padding, so pixels must hold exactly width times height
  // entries.
  if (png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr) == 0) return "";
  out.resize(size);
  return out;
}

}  // namespace twf::icongen
