/*
 * Remembers the last presented screen so that a display repaints only when needed. Each paint must
 * be followed by paintedIn(), or needsPaint() stays true after a change.
 */
#include "console/raster/shown_picture.h"

#include <cmath>

namespace console::raster {

void ShownPicture::show(const ScreenModel &model) {
  if (have && sameScreen(model, last)) return;
  last = model;
  have = true;
  blinking = anyBlinking(model);
  cursor = cursorShown(model);
  changed = true;
}

Phases ShownPicture::phasesAt(double seconds) const {
  Phases phases = raster::phasesAt(seconds);
  // Masked phases stay constant on a still screen, so clock ticks cause no repaint.
  return Phases{blinking && phases.blinkHidden, cursor && phases.cursorOn};
}

double ShownPicture::nextChange(double seconds) const {
  return have ? nextPhaseChange(seconds, blinking, cursor) : HUGE_VAL;
}

void ShownPicture::paintedIn(Phases phases) {
  painted = phases;
  changed = false;
}

}  // namespace console::raster
