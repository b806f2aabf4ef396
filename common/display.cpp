/*
 * Fills the shared display values from one hardware byte: bits 4 and 5 both set mean monochrome.
 */
#include "common/display.h"

#include "console/console.h"

namespace twf {

Display display;

void detectDisplay() {
  bool mono = (console::readBiosByte(64, 16) & 0x30) == 0x30;
  if (mono) {
    display = Display{"Mono", 15, 15, 3};
    return;
  }
  display = Display{"Color", 15, 4, 3};
  console::setVideoMode(2);
  console::setVideoMode(0);
}

}  // namespace twf
