#include "console/raster/icon_picture.h"

#include <algorithm>

#include "console/raster/text_raster.h"
#include "console/raster/vga_font.h"

namespace console::raster {
namespace {

// A glyph and where its cell's top left dot goes in a scene.
struct Glyph {
  std::uint8_t code;
  int color;
  int x;
  int y;
};

// A scene's dots: the glyphs, cut to the rectangle shown.
struct Scene {
  std::vector<Glyph> glyphs;
  int left, top, width, height;
};

constexpr int W = FONT_WIDTH;
constexpr int H = FONT_HEIGHT;

// "├#┤■" over "├─┤═": the player between the rails, the ladder going on
// below, a plan beside it on a wall; cut to the dots that are drawn.
const Scene LADDER{{{0xC3, 3, 0, 0},
                    {'#', 15, W, 0},
                    {0xB4, 3, 2 * W, 0},
                    {0xFE, 3, 3 * W, 0},
                    {0xC3, 3, 0, H},
                    {0xC4, 3, W, H},
                    {0xB4, 3, 2 * W, H},
                    {0xCD, 3, 3 * W, H}},
                   3,
                   0,
                   4 * W - 3,
                   2 * H};
// The same, a little closer: the rails run off the picture's edges.
const Scene LADDER_CLOSE{LADDER.glyphs, 3, 2, 29, 28};
// The player and a plan, one dot apart.
const Scene PLAYER_AND_PLAN{{{'#', 15, 0, 0}, {0xFE, 3, 7, 0}}, 0, 3, 13, 9};

struct SizeLook {
  int size;
  int scale;  // pixels per dot
  const Scene *scene;
};

// Each standard size with the picture that reads best at it.
const SizeLook LOOKS[] = {
    {16, 1, &PLAYER_AND_PLAN}, {32, 2, &PLAYER_AND_PLAN}, {48, 1, &LADDER},
    {64, 2, &LADDER_CLOSE},    {128, 3, &LADDER},         {256, 7, &LADDER},
};

constexpr std::uint32_t OPAQUE = 0xFF000000u;
constexpr std::uint32_t CLEAR = 0x00000000u;
constexpr int BORDER_COLOR = 8;  // dark grey: the tile's edge on a dark desktop
constexpr int BORDER_FROM = 32;  // smaller tiles have no room for it

// The colour of a scene's dot, or -1 where nothing is drawn.
int sceneDot(const Scene &scene, int x, int y) {
  int sx = scene.left + x;
  int sy = scene.top + y;
  const auto dot = std::find_if(scene.glyphs.begin(), scene.glyphs.end(), [&](const Glyph &g) {
    return sx >= g.x && sx < g.x + W && sy >= g.y && sy < g.y + H && fontDot(g.code, sx - g.x, sy - g.y);
  });
  if (dot == scene.glyphs.end()) return -1;
  const Glyph &drawn = *dot;
  return drawn.color;
}

// Whether the pixel's centre lies in the square of this size with corners
// rounded to the radius, shrunk by inset pixels on every side.
bool inTile(int size, int radius, int inset, int x, int y) {
  double r = radius - inset;
  double cx = x + 0.5 - inset;
  double cy = y + 0.5 - inset;
  double side = size - 2.0 * inset;
  double dx = std::max({0.0, r - cx, cx - (side - r)});
  double dy = std::max({0.0, r - cy, cy - (side - r)});
  return dx * dx + dy * dy <= r * r;
}

// The look of the largest standard size not above this one.
const SizeLook &lookFor(int size) {
  auto found = std::find_if(std::rbegin(LOOKS), std::rend(LOOKS),
                            [size](const SizeLook &look) { return look.size <= size; });
  return found != std::rend(LOOKS) ? *found : LOOKS[0];
}

}  // namespace

std::vector<std::uint32_t> iconPicture(int size) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), CLEAR);
  const SizeLook &look = lookFor(size);
  const Scene &scene = *look.scene;
  int radius = std::max(2, size / 8);
  int left = (size - scene.width * look.scale) / 2;
  int top = (size - scene.height * look.scale) / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (!inTile(size, radius, 0, x, y)) continue;
      std::uint32_t &pixel = pixels[static_cast<std::size_t>(y * size + x)];
      bool edge = size >= BORDER_FROM && !inTile(size, radius, 1, x, y);
      pixel = OPAQUE | (edge ? pcColor(BORDER_COLOR) : pcColor(0));
      int px = x - left;
      int py = y - top;
      if (edge || px < 0 || py < 0 || px >= scene.width * look.scale || py >= scene.height * look.scale)
        continue;
      int color = sceneDot(scene, px / look.scale, py / look.scale);
      if (color >= 0) pixel = OPAQUE | pcColor(color);
    }
  }
  return pixels;
}

}  // namespace console::raster
