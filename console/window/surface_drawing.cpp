/*
 * Keeps a surface in step with the text screen by redrawing only cells whose look differs from the
 * one remembered in shadow. draw fetches the window's surface, has paint update it and sends the
 * changed rectangles to the screen. paint rasterizes changed cells into a picture of fixed size,
 * one colour number per pixel, and copySpan scales each row's changed span onto the surface. A
 * different surface or size makes the whole picture start over. Apart from this, readSurfacePixels
 * turns a window's surface back into RGB values.
 */
#include "console/window/surface_drawing.h"

#include <cstddef>
#include <cstring>

#include "console/raster/vga_font.h"

namespace console::window {

using namespace raster;

void SurfaceDrawing::draw(SDL_Window *window, const ScreenModel &model, Phases phases, bool whole) {
  SDL_Surface *surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  // Decided before paint runs, since paint records the new surface and size and the comparison
  // would then find no difference.
  bool everything = whole || surface != drawnOn || surface->w != drawnWidth || surface->h != drawnHeight;
  std::vector<SDL_Rect> changed = paint(surface, model, phases, whole);
  if (everything) {
    SDL_UpdateWindowSurface(window);
  } else if (!changed.empty()) {
    SDL_UpdateWindowSurfaceRects(window, changed.data(), static_cast<int>(changed.size()));
  }
}

std::vector<SDL_Rect> SurfaceDrawing::paint(SDL_Surface *surface, const ScreenModel &model, Phases phases,
                                            bool whole) {
  // The shadow describes what the last surface showed, so it counts for nothing on another surface
  // or at another size.
  whole = whole || surface != drawnOn || surface->w != drawnWidth || surface->h != drawnHeight;
  drawnOn = surface;
  drawnWidth = surface->w;
  drawnHeight = surface->h;
  // The size is constant, so after the first call this keeps the cells already rasterized, which
  // copySpan may read again.
  pixels.resize(static_cast<std::size_t>(RASTER_WIDTH) * RASTER_HEIGHT);
  Placement at = placeRaster(surface->w, surface->h);
  // Colours are converted once per paint into the surface's own format; 0xAA5500 splits into 0xAA,
  // 0x55 and 0x00 as the casts drop the higher bits.
  for (int color = 0; color < 16; ++color) {
    std::uint32_t rgb = pcColor(color);
    mapped[color] = SDL_MapRGB(surface->format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                               static_cast<Uint8>(rgb));
  }
  std::vector<SDL_Rect> changed;
  SDL_LockSurface(surface);
  // Clears the margins that the picture does not cover. It goes row by row because the pitch may
  // be larger than a row's visible bytes.
  if (whole) {
    for (int y = 0; y < surface->h; ++y) {
      std::memset(static_cast<Uint8 *>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch, 0,
                  static_cast<std::size_t>(surface->w) * surface->format->BytesPerPixel);
    }
  }
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    int first = -1;
    int last = -1;
    for (int c = 0; c < SCREEN_COLS; ++c) {
      CellLook look = lookOf(model, phases, r, c);
      if (!whole && shadow[r][c] == look) continue;
      shadow[r][c] = look;
      rasterizeCell(look, r, c, pixels);
      if (first < 0) first = c;
      last = c;
    }
    // One span per row runs from the first to the last changed cell: changes in columns 3 and 10
    // copy 8 cells, the unchanged ones between included.
    if (first < 0) continue;
    SDL_Rect span =
        copySpan(surface, at, first * FONT_WIDTH, r * FONT_HEIGHT, (last - first + 1) * FONT_WIDTH);
    if (span.w > 0 && span.h > 0) changed.push_back(span);
  }
  SDL_UnlockSurface(surface);
  if (whole) return {SDL_Rect{0, 0, surface->w, surface->h}};
  return changed;
}

SDL_Rect SurfaceDrawing::copySpan(SDL_Surface *surface, const Placement &at, int x0, int y0, int width) {
  int bytes = surface->format->BytesPerPixel;
  // The width is the difference of two mapped edges, not a scaled width, so neighbouring spans
  // meet without gap or overlap when the scale is uneven.
  SDL_Rect covered{at.x + at.columnOf(x0), at.y + at.rowOf(y0), at.columnOf(x0 + width) - at.columnOf(x0),
                   at.rowOf(y0 + FONT_HEIGHT) - at.rowOf(y0)};
  // Walks the surface's pixels and looks up the raster pixel for each, so enlarging leaves no
  // holes.
  for (int row = covered.y - at.y; row < covered.y - at.y + covered.h; ++row) {
    const std::uint8_t *source = &pixels[static_cast<std::size_t>(at.rasterRow(row)) * RASTER_WIDTH];
    Uint8 *line =
        static_cast<Uint8 *>(surface->pixels) + static_cast<std::ptrdiff_t>(at.y + row) * surface->pitch;
    for (int column = covered.x - at.x; column < covered.x - at.x + covered.w; ++column) {
      Uint32 value = mapped[source[at.rasterColumn(column)]];
      // Copies just one pixel's bytes: with 3 bytes per pixel, a 4-byte store would run into the
      // next one.
      std::memcpy(line + static_cast<std::ptrdiff_t>(at.x + column) * bytes, &value,
                  static_cast<std::size_t>(bytes));
    }
  }
  return covered;
}

// Without a window or surface the result is empty and both sizes are 0.
std::vector<std::uint32_t> readSurfacePixels(SDL_Window *window, int &width, int &height) {
  std::vector<std::uint32_t> out;
  width = height = 0;
  SDL_Surface *surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) return out;
  width = surface->w;
  height = surface->h;
  out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  int bytes = surface->format->BytesPerPixel;
  SDL_LockSurface(surface);
  for (int y = 0; y < height; ++y) {
    const Uint8 *line =
        static_cast<const Uint8 *>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < width; ++x) {
      Uint32 value = 0;
      // The value starts at 0 because a format of fewer than 4 bytes fills only part of it.
      std::memcpy(&value, line + static_cast<std::ptrdiff_t>(x) * bytes, static_cast<std::size_t>(bytes));
      Uint8 r = 0;
      Uint8 g = 0;
      Uint8 b = 0;
      SDL_GetRGB(value, surface->format, &r, &g, &b);
      out.push_back((static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b);
    }
  }
  SDL_UnlockSurface(surface);
  return out;
}

}  // namespace console::window
