// The picture painted into surfaces of every size a window can be given,
// from 1x1 up: nothing is written outside the surface, and the whole
// screen shows inside it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/raster/text_raster.h"
#include "console/window/surface_drawing.h"
#include "tests/window/pc_colours.h"

using console::raster::Placement;
using console::window::SurfaceDrawing;
using namespace twf::test;

namespace {

constexpr std::uint32_t UNTOUCHED = 0xEEEEEEEE;
// Room around the surface in which a stray write shows; the picture's full
// size overhangs the smallest surface by less than this on every side.
constexpr int SIDE_MARGIN = 400;
constexpr int TOP_MARGIN = 220;

// Blue everywhere, the first cell green and the last one red.
console::ScreenModel colouredScreen() {
  console::ScreenModel model;
  for (auto &row : model.cells) {
    for (auto &cell : row) cell = console::Cell{' ', 7, 1};
  }
  model.cells[0][0].bg = 2;
  model.cells[console::SCREEN_ROWS - 1][console::SCREEN_COLS - 1].bg = 4;
  model.cursorVisible = false;
  return model;
}

// A surface of the given size in the middle of a larger canvas.
class FramedSurface {
 public:
  FramedSurface(int width, int height)
      : width_(width),
        height_(height),
        pitch_(width + 2 * SIDE_MARGIN),
        canvas_(static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height + 2 * TOP_MARGIN),
                UNTOUCHED) {
    surface_ = SDL_CreateRGBSurfaceWithFormatFrom(&canvas_[index(0, 0)], width, height, 32, pitch_ * 4,
                                                  SDL_PIXELFORMAT_RGB888);
  }
  ~FramedSurface() { SDL_FreeSurface(surface_); }
  FramedSurface(const FramedSurface &) = delete;
  FramedSurface &operator=(const FramedSurface &) = delete;

  SDL_Surface *surface() const { return surface_; }
  // A pixel of the surface (x, y inside it) or of the canvas around it.
  std::uint32_t at(int x, int y) const { return canvas_[index(x, y)]; }
  // The canvas pixels outside the surface that were written to.
  int strayWrites() const {
    int stray = 0;
    for (int y = -TOP_MARGIN; y < height_ + TOP_MARGIN; ++y) {
      for (int x = -SIDE_MARGIN; x < width_ + SIDE_MARGIN; ++x) {
        bool inside = x >= 0 && x < width_ && y >= 0 && y < height_;
        if (!inside && at(x, y) != UNTOUCHED) ++stray;
      }
    }
    return stray;
  }

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y + TOP_MARGIN) * static_cast<std::size_t>(pitch_) +
           static_cast<std::size_t>(x + SIDE_MARGIN);
  }
  int width_, height_, pitch_;
  std::vector<std::uint32_t> canvas_;
  SDL_Surface *surface_ = nullptr;
};

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

TEST(WindowSizes, EverySizeFromOnePixelShowsTheWholeScreenInsideTheWindow) {
  console::ScreenModel model = colouredScreen();
  for (int width : {1, 2, 9, 80, 359, 400, 700, 719, 720, 721, 1439, 1440, 1441}) {
    for (int height : {1, 2, 16, 25, 300, 380, 399, 400, 401, 799, 800, 801}) {
      SCOPED_TRACE(sizeText(width, height));
      FramedSurface framed(width, height);
      ASSERT_NE(framed.surface(), nullptr) << SDL_GetError();
      SurfaceDrawing drawing;
      drawing.paint(framed.surface(), model, {}, true);
      ASSERT_EQ(framed.strayWrites(), 0);
      Placement at = console::raster::placeRaster(width, height);
      ASSERT_GE(at.width, 1);
      ASSERT_GE(at.height, 1);
      // The picture fills its place; the rest of the window is black.
      int wrong = 0;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          bool inPicture = x >= at.x && x < at.x + at.width && y >= at.y && y < at.y + at.height;
          std::uint32_t pixel = framed.at(x, y);
          bool right = inPicture ? pixel == BLUE || pixel == GREEN || pixel == RED : pixel == BLACK;
          if (!right) ++wrong;
        }
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(framed.at(at.x, at.y), GREEN) << "the first cell";
      // Once every cell has a pixel of its own, the last one shows too.
      if (at.width >= console::SCREEN_COLS && at.height >= console::SCREEN_ROWS) {
        EXPECT_EQ(framed.at(at.x + at.width - 1, at.y + at.height - 1), RED) << "the last cell";
      }
      // A later change of one cell is drawn inside too.
      model.cells[12][40].bg = 2;
      for (const SDL_Rect &rect : drawing.paint(framed.surface(), model, {}, false)) {
        EXPECT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.x + rect.w <= width && rect.y + rect.h <= height);
      }
      model.cells[12][40].bg = 1;
      EXPECT_EQ(framed.strayWrites(), 0);
    }
  }
}

}  // namespace
