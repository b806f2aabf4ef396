#include "apps/program_main.h"

#include "apps/data_places.h"
#include "console/terminal/terminal.h"

namespace twf {

int programMain(int argc, char **argv, const ProgramInfo &info, const std::vector<OptionSpec> &options,
                const std::function<void(const CommandLine &)> &body) {
  DataPlaces places = decideDataPlaces(placeInputsFromEnvironment());
  ProgramInfo described = info;
  described.files = describeDataPlaces(places);
  CommandLine line;
  switch (parseCommandLine(argc, argv, described, options, line)) {
    case ParseOutcome::ExitSuccess:
      return 0;
    case ParseOutcome::ExitUsage:
      return EXIT_USAGE;
    case ParseOutcome::Run:
      break;
  }
  preparePlayerDirectory(places);
  useDataPlaces(places);
  return console::terminal::runInTerminal([&] { body(line); });
}

}  // namespace twf
