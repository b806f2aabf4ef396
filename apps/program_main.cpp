#include "apps/program_main.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "apps/data_places.h"
#include "apps/kept_run.h"
#include "console/files/temporaries.h"
#include "console/journal/journal.h"
#include "console/terminal/terminal.h"
#include "console/window/window.h"

namespace twf {

namespace {

const char *const CUT_OFF_RUNS =
    "  A run cut off (a hang-up, a kill, a closed window) leaves its journal\n"
    "  (journal-*.twfr) in the player's files; the next start offers it: Enter\n"
    "  goes on, Esc keeps it as cut-off.twfr to watch. --no-resume or\n"
    "  TWF_NO_RESUME=1 starts afresh.\n";

// The options that change what a run does, beyond the file named after
// the options: a replay or a cut-off run brought back runs with them again.
const char *const START_OPTIONS[] = {"--level"};

bool isStartOption(const std::string &option) {
  return std::find(std::begin(START_OPTIONS), std::end(START_OPTIONS), option) != std::end(START_OPTIONS);
}

// A file named by its path, absolute: the run is the same from any
// directory it is brought back in.
std::string absolutePath(const std::string &path) {
  std::error_code ec;
  std::filesystem::path whole = std::filesystem::absolute(path, ec);
  return path.empty() || ec ? path : whole.string();
}

console::journal::RunStart runStartOf(const CommandLine &line) {
  console::journal::RunStart start;
  for (const auto &[option, value] : line.given)
    if (isStartOption(option)) start.emplace_back(option, absolutePath(value));
  if (!line.operand.empty()) start.emplace_back("", absolutePath(line.operand));
  return start;
}

// The line the body runs on: the start a replayed run holds in place of
// the one given (which need not be given again).
CommandLine lineForBody(const CommandLine &line) {
  console::journal::RunStart start;
  if (!console::journal::replaying() || !console::journal::recordedStart(start)) start = runStartOf(line);
  CommandLine run;
  for (const auto &given : line.given)
    if (!isStartOption(given.first)) run.given.push_back(given);
  for (const auto &[option, value] : start) {
    if (option.empty()) {
      run.operand = value;
    } else {
      run.given.emplace_back(option, value);
    }
  }
  return run;
}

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
  const console::journal::RunStart start = runStartOf(line);
  console::journal::setRunStart(start);
  auto run = [&] { body(lineForBody(line)); };
  if (journal != nullptr && journalRequested(line)) {
    status = runJournalled(line, info, run, *journal, display);
  } else if (journal != nullptr && keepsJournal(line)) {
    // A program handed over to, to bring back its cut-off run, opens a
    // window too.
    if (inWindow && std::getenv(console::window::WINDOW_VARIABLE) == nullptr)
      ::setenv(console::window::WINDOW_VARIABLE, "1", 1);
    // A start on a level file named by its path brings back no cut-off
    // run: one not brought back would start again without that path.
    status = runKeepingJournal(described, places.playerDirectory, run, *journal, display, "", start.empty());
  } else {
    status = display(run);
  }
  return inWindow ? console::window::endLikeAHangUp(status) : status;
}

}  // namespace

// The null journal skips the recording checks and always runs the body directly.
int programMain(int argc, char **argv, const ProgramInfo &info, const std::vector<OptionSpec> &options,
                const std::function<void(const CommandLine &)> &body) {
  return runProgramMain(argc, argv, info, options, body, nullptr);
}

int programMain(int argc, char **argv, const ProgramInfo &info, const std::vector<OptionSpec> &options,
                const std::function<void(const CommandLine &)> &body, const JournalHooks &journal) {
  return runProgramMain(argc, argv, info, options, body, &journal);
}

}  // namespace twf
