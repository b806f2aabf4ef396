// What the three mains share: read the command line, then run the
// program's body on the console backend it chose.
#pragma once

#include <functional>
#include <vector>

#include "apps/command_line.h"
#include "apps/journal_run.h"

namespace twf {

// Returns the process exit status (or does not return when the body hands
// over to another program).
int programMain(int argc, char **argv, const ProgramInfo &info, const std::vector<OptionSpec> &options,
                const std::function<void(const CommandLine &)> &body);
// The same for a program that can be recorded and replayed: its options
// include journalOptions().
int programMain(int argc, char **argv, const ProgramInfo &info, const std::vector<OptionSpec> &options,
                const std::function<void(const CommandLine &)> &body, const JournalHooks &journal);

}  // namespace twf
