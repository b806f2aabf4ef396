// The journals the game and the editor keep of their runs in the player's
// directory. A running program holds a lock on its own; a journal nobody
// holds is of a run that was cut off (a hang-up, a kill, a closed window),
// and the next start offers to bring it back.
#pragma once

#include <string>

namespace twf {

// Where a run that was not brought back is kept to be watched (the last
// one only).
inline constexpr const char *KEPT_CUT_OFF_RUN = "cut-off.twfr";

struct RunJournal {
  std::string path;
  int fd = -1;          // open for reading and writing, locked by this process
  std::string text;     // a cut-off run's journal, up to its last line end
  std::string program;  // the program whose run it is
};

// A new journal for this run in directory, locked; false when none can be
// made there (the run then keeps none).
bool newRunJournal(const std::string &directory, RunJournal &journal);

// The newest journal in directory of a run that was cut off, read and
// locked; false when there is none.
bool findCutOffRun(const std::string &directory, RunJournal &found);
// The same for the journal at path, when it is one and of a cut-off run.
bool takeCutOffRun(const std::string &path, RunJournal &found);

// Lets go of a journal this process holds but does not run on.
void releaseRunJournal(RunJournal &journal);
// The run is over: its journal goes. The lock goes with the descriptor,
// which the journal closes.
void removeRunJournal(const RunJournal &journal);
// The run is not brought back: its journal becomes cut-off.twfr in
// directory, in place of the one before.
bool keepAsCutOffRun(const RunJournal &journal, const std::string &directory);

}  // namespace twf
