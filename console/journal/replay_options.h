// What a replay is asked to do, and how it ends: shared by the journal's
// interface and its state.
#pragma once

#include <string>

namespace console::journal {

// Ends a replay: out of step, damaged, cut off, or left by the viewer.
struct ReplayStop {
  int exitStatus;
  std::string message;
};

struct ReplayOptions {
  // Paced: wait on the real time to the recorded pace (divided by speed),
  // show the screen as it goes, and let the viewer's keys pause (any key)
  // or leave (Esc). Otherwise as fast as it goes, nothing read or shown.
  bool paced = false;
  double speed = 1.0;
  // Stop after this many inputs served (0: no limit), for fuzzing.
  long long inputLimit = 0;
  // The replaying program's version: an out-of-step message names both
  // when the recording was made by another.
  std::string version;
};

}  // namespace console::journal
