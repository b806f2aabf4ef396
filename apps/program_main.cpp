#include "apps/program_main.h"

#include <cstdio>
#include <cstdlib>

#include "apps/data_places.h"
#include "apps/kept_run.h"
#include "console/files/temporaries.h"
#include "console/terminal/terminal.h"
#include "console/window/window.h"

namespace twf {

namespace {

const char *const CUT_OFF_RUNS =
    "  A run cut off (a hang-up, a kill, a closed window) leaves its journal\n"
    "  (journal-*.twfr) in the player's files; the next start offers it: Enter\n"
    "  goes on, Esc keeps it as cut-off.twfr to watch. --no-resume or\n"
    "  TWF_NO_RESUME=1 starts afresh.\n";

int runProgramMain(int argc, char **argv, const ProgramInfo &info, const std::vector<OptionSpec> &options,
                   const std::function<void(const CommandLine &)> &body, const JournalHooks *journal) {
  DataPlaces places = decideDataPlaces(placeInputsFromEnvironment());
  ProgramInfo described = info;
  described.files = describeDataPlaces(places);
  if (journal != nullptr) described.files += CUT_OFF_RUNS;
  std::vector<OptionSpec> all = options;
  all.push_back({"--window", "", "play in a window of its own instead of the terminal"});
  CommandLine line;
  switch (parseCommandLine(argc, argv, described, all, line)) {
    case ParseOutcome::ExitSuccess:
      return 0;
    case ParseOutcome::ExitUsage:
      return EXIT_USAGE;
    case ParseOutcome::Run:
      break;
  }
  // The whole line is checked before anything is made or touched.
  if (std::string problem = journal != nullptr ? journalUsageProblem(line) : ""; !problem.empty())
    return reportUsageError(info, problem);
  // A replay reads its files from the recording and writes only to its
  // scratch copy: the player's directory is left as it is, and need not be.
  const bool replay = line.has("--replay");
  if (!replay && places.playerDirectory.empty()) {
    std::fprintf(stderr, "%s: %s\n", info.name.c_str(), noPlayersDirectoryMessage().c_str());
    return 1;
  }
  console::removeTemporariesOnSignals();
  if (!replay) preparePlayerDirectory(places);
  useDataPlaces(places);
  bool inWindow = line.has("--window") || console::window::windowRequested();
  DisplayRunner display = [&](const std::function<void()> &run) {
    return inWindow ? console::window::runInWindow(run, {info.windowTitle, info.appId})
                    : console::terminal::runInTerminal(run);
  };
  int status = 0;
  if (journal != nullptr && journalRequested(line)) {
    status = runJournalled(
        line, info, [&] { body(line); }, *journal, display);
  } else if (journal != nullptr && keepsJournal(line) && line.operand.empty() && !line.has("--level")) {
    // A run on a level file named by its path keeps none: the next start,
    // without that path, could not bring it back.
    // A program handed over to, to bring back its cut-off run, opens a
    // window too.
    if (inWindow && std::getenv(console::window::WINDOW_VARIABLE) == nullptr)
      ::setenv(console::window::WINDOW_VARIABLE, "1", 1);
    status = runKeepingJournal(
        described, places.playerDirectory, [&] { body(line); }, *journal, display);
  } else {
    status = display([&] { body(line); });
  }
  return inWindow ? console::window::endLikeAHangUp(status) : status;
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
