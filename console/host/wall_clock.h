// The machine's clocks as the real backends read them.
#pragma once

namespace console {

// Local time of day in seconds since midnight, with the fraction.
double localSecondsSinceMidnight();
// The program's time of day: the local time less the seconds the program
// stood still (while it could not be seen), so that no wait runs out then.
double programSecondsSinceMidnight(double stillSeconds);
// A steady clock for rests and blink phases (seconds from an arbitrary start).
double steadySeconds();

}  // namespace console
