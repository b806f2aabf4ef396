// How a real backend runs a program's body and hands over to the next one.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"

namespace console {

// Runs the body; how it ended, with the console's report (or the internal
// error) to print afterwards.
ProgramEnded runProgramBody(const std::function<void()> &body, std::string &report);

// Replaces this process by the program at path, started without arguments;
// returns the exit status to use when that fails.
int startNextProgram(const std::string &path);

}  // namespace console
