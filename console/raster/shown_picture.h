// What a pixel display last painted of the screen model, and whether it
// must paint again: the model changed, or the clock moved a blinking cell
// or a visible cursor into its other phase.
#pragma once

#include "console/backend.h"
#include "console/raster/text_raster.h"

namespace console::raster {

class ShownPicture {
 public:
  // The model as the program presents it.
  void show(const ScreenModel &model);
  bool shown() const { return have; }
  const ScreenModel &model() const { return last; }
  // The phases as this screen shows them at a moment of the steady clock:
  // without blinking cells or a visible cursor, the clock changes nothing.
  Phases phasesAt(double seconds) const;
  // When the clock alone next changes the picture (HUGE_VAL: never).
  double nextChange(double seconds) const;
  // Whether the picture in these phases differs from the one painted.
  bool needsPaint(Phases phases) const { return changed || phases != painted; }
  void paintedIn(Phases phases);

 private:
  ScreenModel last;
  bool have = false;
  bool changed = false;
  bool blinking = false;
  bool cursor = false;
  Phases painted;
};

}  // namespace console::raster
