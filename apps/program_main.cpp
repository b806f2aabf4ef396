#include "apps/program_main.h"

#include "apps/data_places.h"
#include "console/terminal/terminal.h"

namespace twf {

namespace {

int runProgramMain(int argc, char **argv, const ProgramInfo &info, const std::vector<OptionSpec> &options,
                   const std::function<void(const CommandLine &)> &body, const JournalHooks *journal) {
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
  // A replay reads its files from the recording and writes only to its
  // scratch copy: the player's directory is left as it is.
  if (!line.has("--replay")) preparePlayerDirectory(places);
  useDataPlaces(places);
  if (journal != nullptr && journalRequested(line))
    return runJournalled(
        line, info, [&] { body(line); }, *journal);
  return console::terminal::runInTerminal([&] { body(line); });
}

}  // namespace

int programMain(int argc, char **argv, const ProgramInfo &info, const std::vector<OptionSpec> &options,
                const std::function<void(const CommandLine &)> &body) {
  return runProgramMain(argc, argv, info, options, body, nullptr);
}

int programMain(int argc, char **argv, const ProgramInfo &info, const std::vector<OptionSpec> &options,
                const std::function<void(const CommandLine &)> &body, const JournalHooks &journal) {
  return runProgramMain(argc, argv, info, options, body, &journal);
}

}  // namespace twf
