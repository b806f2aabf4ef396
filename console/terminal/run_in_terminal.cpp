#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "console/audio/audio.h"
#include "console/backend.h"
#include "console/terminal/restore_on_signal.h"
#include "console/terminal/terminal.h"
#include "console/terminal/terminal_backend.h"

namespace console::terminal {
namespace {

// Only the character type comes from the environment: numbers in files
// and on screen keep the C locale's decimal point.
void chooseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Runs the body; how it ended, with the report to print afterwards.
ProgramEnded runBody(const std::function<void()> &body, std::string &report) {
  try {
    body();
    return ProgramEnded{};
  } catch (const ProgramEnded &end) {
    report = finalReport();
    return end;
  } catch (const ConsoleError &error) {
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

}  // namespace

int runInTerminal(const std::function<void()> &body) {
  chooseUtf8Locale();
  restoreOnSignals();
  if (!openTerminal()) {
    stopRestoringOnSignals();
    return 1;
  }
  Backend &terminal = terminalBackend();
  installBackend(&terminal);
  resetConsoleState();
  // Without a usable device the tones stay silent and keep their time.
  audio::openAudio();
  std::string report;
  ProgramEnded end = runBody(body, report);
  audio::closeAudio();
  // A program that hands over leaves the screen to the next one; only a
  // program that ends leaves its last screen in the user's terminal.
  terminal.shutdown(end.nextProgram.empty() ? screen() : ScreenModel{}, report);
  installBackend(nullptr);
  stopRestoringOnSignals();
  if (end.nextProgram.empty()) return end.exitStatus;

  std::string path = end.nextProgram;
  char *argv[] = {path.data(), nullptr};
  ::execv(path.c_str(), argv);
  std::fprintf(stderr, "Cannot start %s: %s\n", path.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace console::terminal
