/*
 * Turns whatever ends a program's body, a return or an exception, into a ProgramEnded and a
 * report, and replaces the process with the next program.
 */
#include "console/host/program_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace console {

ProgramEnded runProgramBody(const std::function<void()> &body, std::string &report) {
  try {
    body();
    return ProgramEnded{};
  } catch (const ProgramEnded &end) {
    report = finalReport();
    return end;
  } catch (const ConsoleError &error) {
    // The ProgramEnded thrown by reportAndEnd needs a try inside this handler; the sibling handler
    // above does not see it.
    try {
      reportAndEnd(error);
    } catch (const ProgramEnded &end) {
      report = finalReport();
      return end;
    }
  } catch (const std::exception &error) {
    report = std::string("Internal error: ") + error.what();
  } catch (...) {
    report = "Internal error";
  }
  return ProgramEnded{1, ""};
}

int startNextProgram(const std::string &path) {
  std::string program = path;
  char *argv[] = {program.data(), nullptr};
  ::execv(program.c_str(), argv);
  std::fprintf(stderr, "Cannot start %s: %s\n", program.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace console
