// Recording and replaying a program's run (console/journal.h) from its
// command line: --record FILE, --replay FILE, --speed N, --check.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "apps/command_line.h"
#include "console/console.h"

namespace twf {

// What a program adds to a replay's report, and what it says of a run of
// its own brought back after a cut-off.
struct JournalHooks {
  std::function<void(bool keyRead)> observe;  // after each input the replay serves
  std::function<std::string()> summary;       // lines for --check, each ended by "\n"
  // What the run was doing where it was cut off: the box's lines (code
  // page 437, each at most BOX_TEXT_WIDTH).
  std::function<std::vector<std::string>()> describeCutOff;
  // The run had nothing to go back to: it goes without asking.
  std::function<bool()> nothingToGoBackTo;
  // Draws onto look how the run shows paused, and says whether it comes
  // back paused (the game in play does).
  std::function<bool(console::ScreenModel &look)> pausedLook;
};

// Runs a program body on the display the command line chose (terminal or
// window) and returns the exit status.
using DisplayRunner = std::function<int(const std::function<void()> &body)>;

std::vector<OptionSpec> journalOptions();
bool journalRequested(const CommandLine &line);
// What is wrong with the line's recording options ("" when nothing), for a
// usage error before anything is touched.
std::string journalUsageProblem(const CommandLine &line);

// Runs body as programMain would, recording or replaying as the line asks
// (its options checked by journalUsageProblem);
// a recorded or watched run shows on display, --check runs headless.
// The exit status of --check is 0 when the replay ran to the recording's
// end in step with it.
int runJournalled(const CommandLine &line, const ProgramInfo &info, const std::function<void()> &body,
                  const JournalHooks &hooks, const DisplayRunner &display);

}  // namespace twf
