#include "console/terminal/restore_on_signal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/files/temporaries.h"

namespace console::terminal {
namespace {

constexpr int CAUGHT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int SIGNAL_COUNT = sizeof CAUGHT_SIGNALS / sizeof CAUGHT_SIGNALS[0];

// Everything the handler touches is fixed storage: no allocation, no
// locks, only write(2) and tcsetattr(3).
struct SignalRestore {
  struct termios modes {};
  int terminalFd = STDIN_FILENO;
  bool haveModes = false;
  char sequence[512] = {};
  volatile std::sig_atomic_t sequenceLength = 0;
  struct sigaction previous[SIGNAL_COUNT] = {};
  bool caught[SIGNAL_COUNT] = {};
};

SignalRestore restore;

// A stack of its own so that a stack overflow can still be restored from.
alignas(16) char alternateStack[64 * 1024];

void onSignal(int signalNumber) {
  int saved = errno;
  std::sig_atomic_t length = restore.sequenceLength;
  for (std::sig_atomic_t done = 0; done < length;) {
    ssize_t n = ::write(STDOUT_FILENO, restore.sequence + done, static_cast<size_t>(length - done));
    if (n <= 0) break;
    done += static_cast<std::sig_atomic_t>(n);
  }
  if (restore.haveModes) ::tcsetattr(restore.terminalFd, TCSANOW, &restore.modes);
  removeHeldTemporaries();
  errno = saved;
  // SA_RESETHAND has put the default action back; SA_NODEFER lets it act now.
  ::raise(signalNumber);
}

}  // namespace

void restoreOnSignals() {
  // Curses sets the modes of the terminal it writes to.
  restore.terminalFd = ::isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDIN_FILENO;
  restore.haveModes = ::isatty(restore.terminalFd) && ::tcgetattr(restore.terminalFd, &restore.modes) == 0;
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
  for (int i = 0; i < SIGNAL_COUNT; ++i) {
    if (restore.caught[i]) continue;
    ::sigaction(CAUGHT_SIGNALS[i], nullptr, &restore.previous[i]);
    // A signal the user chose to ignore (nohup, a background job) stays ignored.
    if (restore.previous[i].sa_handler == SIG_IGN) continue;
    restore.caught[i] = ::sigaction(CAUGHT_SIGNALS[i], &action, nullptr) == 0;
  }
}

void setRestoreSequence(const std::string &bytes) {
  restore.sequenceLength = 0;
  std::size_t length = bytes.size() < sizeof restore.sequence ? bytes.size() : sizeof restore.sequence;
  std::memcpy(restore.sequence, bytes.data(), length);
  restore.sequenceLength = static_cast<std::sig_atomic_t>(length);
}

void stopRestoringOnSignals() {
  setRestoreSequence("");
  for (int i = 0; i < SIGNAL_COUNT; ++i) {
    if (!restore.caught[i]) continue;
    ::sigaction(CAUGHT_SIGNALS[i], &restore.previous[i], nullptr);
    restore.caught[i] = false;
  }
}

}  // namespace console::terminal
