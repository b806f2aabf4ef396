// The twfcheck command: checks each level file named and reports on it.
#pragma once

#include <string>
#include <vector>

namespace twf {

// args are the command's arguments without its name. Returns the exit
// status: 0 when every file can be completed, 1 when one cannot, 2 for a
// wrong command line (the usage goes to err).
int runCheckCommand(const std::vector<std::string> &args, std::string &out, std::string &err);

}  // namespace twf
