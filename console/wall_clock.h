// The machine's clocks as the real backends read them.
#pragma once

namespace console {

// Local time of day in seconds since midnight, with the fraction.
double localSecondsSinceMidnight();
// A steady clock for rests and blink phases (seconds from an arbitrary start).
double steadySeconds();

}  // namespace console
