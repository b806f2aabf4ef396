// The wait of every animation step, and the way out.
#pragma once

namespace twf {

// Waits delaySeconds on the clock, then reads one key: Esc ends the
// program, any other key is dropped.
void introWait();

// Colour 7 on 0, a cleared screen, and the end of the program.
[[noreturn]] void endIntroduction();

}  // namespace twf
