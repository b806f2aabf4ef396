#include "apps/program_main.h"

#include "console/terminal/terminal.h"

namespace twf {

int programMain(int argc, char **argv, const ProgramInfo &info, const std::vector<OptionSpec> &options,
                const std::function<void(const CommandLine &)> &body) {
  CommandLine line;
  switch (parseCommandLine(argc, argv, info, options, line)) {
    case ParseOutcome::ExitSuccess:
      return 0;
    case ParseOutcome::ExitUsage:
      return EXIT_USAGE;
    case ParseOutcome::Run:
      break;
  }
  return console::terminal::runInTerminal([&] { body(line); });
}

}  // namespace twf
