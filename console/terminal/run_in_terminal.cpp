#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <string>

#include "console/audio/audio.h"
#include "console/backend.h"
#include "console/host/program_run.h"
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
  ProgramEnded end = runProgramBody(body, report);
  audio::closeAudio();
  // A program that hands over leaves the screen to the next one; only a
  // program that ends leaves its last screen in the user's terminal.
  if (!end.nextProgram.empty()) handOverTerminalSize();
  terminal.shutdown(end.nextProgram.empty() ? screen() : ScreenModel{}, report);
  installBackend(nullptr);
  stopRestoringOnSignals();
  if (end.nextProgram.empty()) return end.exitStatus;
  return startNextProgram(end.nextProgram);
}

}  // namespace console::terminal
