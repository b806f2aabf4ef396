#include "apps/program_main.h"

#include "console/terminal/terminal.h"

namespace twf {

namespace {

int runProgramMain(int argc, char **argv, const ProgramInfo &info, const std::vector<OptionSpec> &options,
                   const std::function<void(const CommandLine &)> &body, const JournalHooks *journal) {
  CommandLine line;
  switch (parseCommandLine(argc, argv, info, options, line)) {
    case ParseOutcome::ExitSuccess:
      return 0;
    case ParseOutcome::ExitUsage:
      return EXIT_USAGE;
    case ParseOutcome::Run:
      break;
  }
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
