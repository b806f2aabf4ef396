/*
 * Reads the command line of twfcheck, then checks the named level files one by one and gathers the
 * report text. Options are all read before the first file is checked, so they hold for every file
 * wherever they stand. Nothing is printed here: reports and usage are appended to the caller's two
 * strings, and the return value is the exit status.
 */
#include "levelcheck/check_command.h"

#include <cstdlib>

#include "levelcheck/level_check.h"

#ifndef TWF_VERSION
#define TWF_VERSION "0"
#endif

namespace twf {

namespace {

const char *const USAGE =
    "usage: twfcheck [--route] [--limit STATES] [--allow-strandings] [--require-danger] FILE...\n"
    "       twfcheck --help | --version\n"
    "Checks that all the plans of each level file can be taken in one run,\n"
    "that no slip on the way leaves a plan that can no longer be taken, and\n"
    "that no enemy starts on a cell it leaves a gap in.\n"
    "Exit status 0 only when every file can be completed, no slip strands\n"
    "the player (with --allow-strandings: allowed) and no enemy start\n"
    "leaves a gap; with --require-danger, also only when some enemy stays\n"
    "able to reach the player's route for the whole level.\n";

}  // namespace

int runCheckCommand(const std::vector<std::string> &args, std::string &out, std::string &err) {
  bool showRoute = false;
  bool allowStrandings = false;
  bool requireDanger = false;
  CheckLimits limits;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    // Arguments are read from left to right, so this answers at once unless a wrong argument came
    // before it.
    if (arg == "--help") {
      out += USAGE;
      return 0;
    }
    if (arg == "--version") {
      out += std::string("twfcheck ") + TWF_VERSION + "\n";
      return 0;
    }
    if (arg == "--route") {
      showRoute = true;
    } else if (arg == "--allow-strandings") {
      allowStrandings = true;
    } else if (arg == "--require-danger") {
      requireDanger = true;
    } else if (arg == "--limit" && i + 1 < args.size()) {
      char *end = nullptr;
      // The pre-increment takes the number as well, so the loop does not see it as a file name.
      limits.maxStates = std::strtol(args[++i].c_str(), &end, 10);
      // Text left after the number is refused, as in "500x"; an empty argument converts to 0 and
      // fails the second test.
      if (*end != '\0' || limits.maxStates <= 0) {
        err += USAGE;
        return 2;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      // Unknown options end here, and so does "--limit" as the last argument, since it has no
      // number after it. A lone "-" is taken as a file name.
      err += USAGE;
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    err += USAGE;
    return 2;
  }
  int status = 0;
  for (const std::string &file : files) {
    LevelCheck check = checkLevelFile(file, limits);
    out += describeCheck(check);
    if (showRoute && check.allPlansInOneRun) out += "  route: " + describeRoute(check.route) + "\n";
    if (showRoute && check.stranded())
      out += "  route to the stranding: " + describeRoute(check.strandRoute) + "\n";
    // The status only goes from 0 to 1, so one bad file decides the result while the files after
    // it are still checked and reported.
    if (!check.completable() || (check.stranded() && !allowStrandings) || !check.startGaps.empty() ||
        (requireDanger && check.noLastingDanger()))
      status = 1;
  }
  return status;
}

}  // namespace twf
