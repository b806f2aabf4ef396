/*
 * Runs a program's body while recording it into a file, or replays it from one, as the command
 * line asks. runJournalled first has journalUsageProblem look at the options, then takes one of
 * three ways: recording on the display, a paced replay on the display, or a check on the headless
 * console with a report printed afterwards. In each the journal is started before the body runs,
 * and a start that fails prints its message and returns 1.
 */
#include "apps/journal_run.h"

#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/headless/headless.h"
#include "console/journal/journal.h"
#include "console/journal/journal_format.h"

#ifndef TWF_VERSION
#define TWF_VERSION "0"
#endif

namespace twf {
namespace {

namespace journal = console::journal;

// strtod must use up the whole text, so "2x" is refused. A NaN fails the comparison with 0, and
// infinity fails the upper limit. speed is written even when the answer is false.
bool readSpeed(const std::string &text, double &speed) {
  char *end = nullptr;
  speed = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && speed > 0 && speed <= 1e6;
}

// A program's report lines, names from the recording among them, fit for
// the terminal.
void printLines(const std::string &text) {
  // Each line goes through printable without its newline, which printf puts back. "a\nb" and
  // "a\nb\n" both print two lines, and empty text prints none.
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::printf("%s\n", journal::printable(text.substr(pos, end - pos)).c_str());
    pos = end + 1;
  }
}

}  // namespace

std::string journalUsageProblem(const CommandLine &line) {
  if (line.has("--record") && line.has("--replay")) return "--record and --replay exclude each other";
  if (!line.has("--replay") && (line.has("--speed") || line.has("--check")))
    return "--speed and --check go with --replay";
  double speed = 0;
  if (line.has("--speed") && !readSpeed(line.value("--speed"), speed))
    return "--speed needs a number above 0";
  return "";
}

std::vector<OptionSpec> journalOptions() {
  return {{"--record", "FILE", "run as usual and record the run into FILE"},
          {"--replay", "FILE", "show a recorded run (any key pauses, Esc leaves)"},
          {"--speed", "N", "with --replay: play N times faster"},
          {"--check", "", "with --replay: replay headless at full speed and check it"},
          {"--no-resume", "", "start afresh: offer no cut-off run, keep no journal"}};
}

// --speed and --check count even alone; runJournalled then turns such a line down through
// journalUsageProblem.
bool journalRequested(const CommandLine &line) {
  return line.has("--record") || line.has("--replay") || line.has("--speed") || line.has("--check");
}

int runJournalled(const CommandLine &line, const ProgramInfo &info, const std::function<void()> &body,
                  const JournalHooks &hooks, const DisplayRunner &display) {
  // programMain has checked already; the page's own line comes here unchecked.
  if (std::string problem = journalUsageProblem(line); !problem.empty())
    return reportUsageError(info, problem);
  std::string message;
  if (line.has("--record")) {
    if (!journal::startRecording(line.value("--record"), info.name, TWF_VERSION, message)) {
      std::fprintf(stderr, "%s: %s\n", info.name.c_str(), message.c_str());
      return 1;
    }
    int status = display([&] { journal::recordRun(body); });
    journal::stop();
    // Asked after stop, once the run is over. A run that went well still returns 1 when its
    // recording is incomplete, while a failed run keeps its own status.
    if (!journal::recordingProblem().empty()) {
      std::fprintf(stderr, "%s: the recording %s is incomplete: %s\n", info.name.c_str(),
                   journal::printable(line.value("--record")).c_str(), journal::recordingProblem().c_str());
      return status == 0 ? 1 : status;
    }
    return status;
  }

  // A line without --record is taken as a replay from here on, so call this only when
  // journalRequested says yes: journalUsageProblem finds nothing wrong with a line that has
  // neither option.
  journal::ReplayOptions options;
  options.paced = !line.has("--check");
  options.version = TWF_VERSION;
  if (line.has("--speed")) readSpeed(line.value("--speed"), options.speed);  // checked above
  if (!journal::startReplay(line.value("--replay"), info.name, options, message)) {
    std::fprintf(stderr, "%s: %s\n", info.name.c_str(), message.c_str());
    return 1;
  }
  journal::setObserver(hooks.observe);
  if (options.paced) {
    return display([&] {
      journal::ReplayOutcome outcome = journal::replayRun(body);
      journal::endWithMessage(outcome.exitStatus, outcome.message);
    });
  }
  console::headless::reset();
  // Declared outside the body so that it can still be read when the headless run is over.
  journal::ReplayOutcome outcome;
  console::headless::run([&] { outcome = journal::replayRun(body); });
  printLines(hooks.summary ? hooks.summary() : "");
  if (!journal::handedOverTo().empty())
    std::printf("handed over to %s\n", journal::printable(journal::handedOverTo()).c_str());
  std::printf("screen %08x\n", journal::screenChecksum());
  // The verdict moves to stderr when the replay fell out of step, while the report lines above go
  // to stdout either way.
  std::fprintf(outcome.inStep ? stdout : stderr, "%s\n", outcome.message.c_str());
  return outcome.inStep ? 0 : 1;
}

}  // namespace twf
