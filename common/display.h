// Colour or monochrome values chosen from the display at every start; the
// same in all three programs.
#pragma once

#include <string>

namespace twf {

struct Display {
  std::string displayKind = "Color";  // "Color" or "Mono"
  int textColor = 15;
  int enemyColor = 4;
  int tileColor = 3;  // the game changes it in dark mode
};

extern Display display;

// Reads the BIOS equipment byte and sets the values; on colour also sets
// video mode 2 and then 0 (a cleared colour text screen).
void detectDisplay();

}  // namespace twf
