// A run of the game or the editor that keeps its journal in the player's
// directory as it goes, so that a run cut off (a hang-up, a kill, a closed
// window) can come back at the next start: the journal is removed when the
// run ends by itself, and a start that finds the journal of a cut-off run
// offers it before anything else.
#pragma once

#include <functional>
#include <string>

#include "apps/command_line.h"
#include "apps/journal_run.h"

namespace twf {

// Set to 1, starts as --no-resume does.
inline constexpr const char *NO_RESUME_VARIABLE = "TWF_NO_RESUME";

// Whether this run keeps a journal and looks for a cut-off run.
bool keepsJournal(const CommandLine &line);

// Runs body on display, keeping its journal in directory; brings back the
// newest cut-off run found there first, when the player wants it (one of
// the other program by handing over to it: a program in a window has set
// TWF_WINDOW, so that the other opens one too). Returns the exit status, or
// does not return when a program starts in its place.
// cutOffRun names the journal to bring back, found by cutOffRunProgram
// ("": the newest found there); without bringBack none is looked for.
int runKeepingJournal(const ProgramInfo &info, const std::string &directory,
                      const std::function<void()> &body, const JournalHooks &hooks,
                      const DisplayRunner &display, const std::string &cutOffRun = "", bool bringBack = true);

// The program whose run the newest cut-off journal in directory is, with
// the journal's path; "" when there is none.
std::string cutOffRunProgram(const std::string &directory, std::string &path);

}  // namespace twf
