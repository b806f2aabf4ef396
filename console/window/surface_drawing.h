// Paints the text screen into an SDL window's own surface: only the cells
// whose look changed are drawn and only the row spans they lie in are sent,
// so a blinking cursor costs a few hundred bytes.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/raster/text_raster.h"

namespace console::window {

using raster::CellLook;
using raster::Phases;
using raster::Placement;

class SurfaceDrawing {
 public:
  // Brings the window up to the model shown in these phases; whole: paint
  // everything again (after an expose, a resize ...).
  void draw(SDL_Window *window, const ScreenModel &model, Phases phases, bool whole);
  // The same into any surface, of any size; the rectangles it changed (the
  // whole surface when it painted everything).
  std::vector<SDL_Rect> paint(SDL_Surface *surface, const ScreenModel &model, Phases phases, bool whole);
  // The window is gone: the next draw paints everything.
  void forget() { drawnOn = nullptr; }

 private:
  // Copies a span of one text row of the raster to its place in the
  // picture; the part of the surface it covered.
  SDL_Rect copySpan(SDL_Surface *surface, const Placement &at, int x0, int y0, int width);

  std::vector<std::uint8_t> pixels;  // the raster in PC colours
  CellLook shadow[SCREEN_ROWS][SCREEN_COLS];
  Uint32 mapped[16] = {};
  const SDL_Surface *drawnOn = nullptr;
  int drawnWidth = 0;
  int drawnHeight = 0;
};

// The window's surface as 0xRRGGBB pixels, rows top to bottom.
std::vector<std::uint32_t> readSurfacePixels(SDL_Window *window, int &width, int &height);

}  // namespace console::window
