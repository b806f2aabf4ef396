// Build step: writes the icon (console/raster/icon_picture.h) as PNG files,
// DIRECTORY/tarnwickfell-SIZE.png for each size given (pixels).
//
// icon_gen DIRECTORY SIZE...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "console/raster/icon_picture.h"
#include "generators/icongen/png_writer.h"

// Sizes are handled in the order given, and the first failure ends the run with status 1; pictures
// written before it stay on disk.
int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: icon_gen DIRECTORY SIZE...\n");
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    // Text that does not begin with a number gives 0, which the range test below refuses.
    int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "icon_gen: bad size %s\n", argv[i]);
      return 1;
    }
    std::string path = std::string(argv[1]) + "/tarnwickfell-" + std::to_string(size) + ".png";
    std::string png = twf::icongen::pngOf(console::raster::iconPicture(size), size, size);
    std::ofstream file(path, std::ios::binary);
    file << png;
    // The flush pushes buffered bytes out now, so a file that could not be opened or a full disk
    // shows here.
    if (png.empty() || !file.flush()) {
      std::fprintf(stderr, "icon_gen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
