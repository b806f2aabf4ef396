// The introduction program from start to end.
#pragma once

namespace twf {

// Display detection (with the monitor check on mono), the error lookup,
// "delay", the six demonstrations and the ending. Ends the program.
void runIntroduction();

}  // namespace twf
