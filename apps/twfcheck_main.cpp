// twfcheck FILE...: proves that level files can be completed.
#include <cstdio>
#include <string>
#include <vector>

#include "levelcheck/check_command.h"

int main(int argc, char **argv) {
  std::string out, err;
  int status = twf::runCheckCommand(std::vector<std::string>(argv + 1, argv + argc), out, err);
  std::fputs(out.c_str(), stdout);
  std::fputs(err.c_str(), stderr);
  return status;
}
