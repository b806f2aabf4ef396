// The monitor adjustment screen shown before the introduction on a
// monochrome display.
#pragma once

namespace twf {

// Draws the sample playfield and waits for a key: Esc ends the program,
// any other key is consumed and returns.
void showMonitorCheck();

// The shared display detection, followed by the monitor check on mono.
void detectIntroDisplay();

}  // namespace twf
