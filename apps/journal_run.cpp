#include "apps/journal_run.h"

#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/headless.h"
#include "console/journal/journal.h"
#include "console/journal/journal_format.h"

#ifndef TWF_VERSION
#define TWF_VERSION "0"
#endif

namespace twf {
namespace {

namespace journal = console::journal;

bool readSpeed(const std::string &text, double &speed) {
  char *end = nullptr;
  speed = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && speed > 0 && speed <= 1e6;
}

// A program's report lines, names from the recording among them, fit for
// the terminal.
void printLines(const std::string &text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::printf("%s\n", journal::printable(text.substr(pos, end - pos)).c_str());
    pos = end + 1;
  }
}

int usage(const ProgramInfo &info, const std::string &what) {
  std::fprintf(stderr, "%s: %s (try '%s --help')\n", info.name.c_str(), what.c_str(), info.name.c_str());
  return EXIT_USAGE;
}

}  // namespace

std::vector<OptionSpec> journalOptions() {
  return {{"--record", "FILE", "run as usual and record the run into FILE"},
          {"--replay", "FILE", "show a recorded run (any key pauses, Esc leaves)"},
          {"--speed", "N", "with --replay: play N times faster"},
          {"--check", "", "with --replay: replay headless at full speed and check it"}};
}

bool journalRequested(const CommandLine &line) {
  return line.has("--record") || line.has("--replay") || line.has("--speed") || line.has("--check");
}

int runJournalled(const CommandLine &line, const ProgramInfo &info, const std::function<void()> &body,
                  const JournalHooks &hooks, const DisplayRunner &display) {
  if (line.has("--record") && line.has("--replay"))
    return usage(info, "--record and --replay exclude each other");
  if (!line.has("--replay") && (line.has("--speed") || line.has("--check")))
    return usage(info, "--speed and --check go with --replay");
  std::string message;
  if (line.has("--record")) {
    if (!journal::startRecording(line.value("--record"), info.name, TWF_VERSION, message)) {
      std::fprintf(stderr, "%s: %s\n", info.name.c_str(), message.c_str());
      return 1;
    }
    int status = display([&] { journal::recordRun(body); });
    journal::stop();
    if (!journal::recordingProblem().empty()) {
      std::fprintf(stderr, "%s: the recording %s is incomplete: %s\n", info.name.c_str(),
                   journal::printable(line.value("--record")).c_str(), journal::recordingProblem().c_str());
      return status == 0 ? 1 : status;
    }
    return status;
  }

  journal::ReplayOptions options;
  options.paced = !line.has("--check");
  options.version = TWF_VERSION;
  if (line.has("--speed") && !readSpeed(line.value("--speed"), options.speed))
    return usage(info, "--speed needs a number above 0");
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
  journal::ReplayOutcome outcome;
  console::headless::run([&] { outcome = journal::replayRun(body); });
  printLines(hooks.summary ? hooks.summary() : "");
  if (!journal::handedOverTo().empty())
    std::printf("handed over to %s\n", journal::printable(journal::handedOverTo()).c_str());
  std::printf("screen %08x\n", journal::screenChecksum());
  std::fprintf(outcome.inStep ? stdout : stderr, "%s\n", outcome.message.c_str());
  return outcome.inStep ? 0 : 1;
}

}  // namespace twf
