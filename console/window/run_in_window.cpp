#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/audio/audio.h"
#include "console/backend.h"
#include "console/host/program_run.h"
#include "console/window/window.h"
#include "console/window/window_backend.h"

namespace console::window {

bool windowRequested() {
  const char *value = std::getenv(WINDOW_VARIABLE);
  return value != nullptr && *value != '\0' && std::string(value) != "0";
}

int runInWindow(const std::function<void()> &body, const WindowIdentity &identity) {
  // Sound first: when it finds no device it shuts SDL down again, which must
  // not take the window with it.
  audio::openAudio();
  const char *given = std::getenv(WINDOW_VARIABLE);
  if (!openWindow(identity, parsePlace(given != nullptr ? given : ""))) {
    audio::closeAudio();
    return 1;
  }
  Backend &window = windowBackend();
  installBackend(&window);
  resetConsoleState();
  std::string report;
  ProgramEnded end = runProgramBody(body, report);
  // The next program opens its window where this one was.
  if (!end.nextProgram.empty()) ::setenv(WINDOW_VARIABLE, placeText(currentPlace()).c_str(), 1);
  window.shutdown(screen(), report);
  audio::closeAudio();
  installBackend(nullptr);
  if (end.nextProgram.empty()) return end.exitStatus;
  return startNextProgram(end.nextProgram);
}

int endLikeAHangUp(int status) {
  if (!windowWasClosed()) return status;
  struct sigaction hangUp {};
  if (::sigaction(SIGHUP, nullptr, &hangUp) != 0 || hangUp.sa_handler == SIG_IGN) return status;
  std::fflush(nullptr);
  ::signal(SIGHUP, SIG_DFL);
  ::raise(SIGHUP);
  return status;
}

}  // namespace console::window
