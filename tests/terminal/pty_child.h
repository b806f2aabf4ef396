// Runs a program body on the real terminal backend inside a pseudo-terminal
// of its own, in a child process, so that tests can type bytes, resize the
// window, send signals and read back what reached the screen.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/terminal/virtual_screen.h"

namespace twf::test {

struct PtyOptions {
  enum class Input { Terminal, Pipe, DevNull };
  std::string term = "xterm-256color";
  int rows = 25;
  int cols = 80;
  Input input = Input::Terminal;
  bool ignoreHangUp = false;  // as under nohup
  // Files longer than this cannot be written (0: no limit), with SIGXFSZ
  // ignored so that the write fails instead of ending the program.
  long long fileSizeLimit = 0;
  // For a program started by path: its working directory, and whether it
  // runs without the super-user's right to write where modes forbid it.
  std::string directory;
  bool obeyFileModes = false;
  std::vector<std::string> arguments;  // after the program's name
  // Environment changes for the child; an empty value unsets the variable.
  std::vector<std::pair<std::string, std::string>> env;
};

class PtyChild {
 public:
  // The body runs inside runInTerminal; it reports to the test by writing
  // lines to reportFd.
  explicit PtyChild(const std::function<void(int reportFd)> &body, const PtyOptions &options = {});
  // Starts a real program (no arguments) in the terminal.
  explicit PtyChild(const std::string &program, const PtyOptions &options = {});
  ~PtyChild();
  PtyChild(const PtyChild &) = delete;
  PtyChild &operator=(const PtyChild &) = delete;

  void type(const std::string &bytes);
  void resize(int rows, int cols);
  void sendSignal(int signalNumber);
  void closeInput();     // the pipe's writing end (Input::Pipe)
  void closeTerminal();  // the pty master: a hang-up
  // The next line the body reported, without its newline; TIMED_OUT when
  // none came in time.
  std::string nextReport(double timeoutSeconds = 10.0);
  // Waits until the terminal output contains text (true) or time runs out.
  bool waitForOutput(const std::string &text, double timeoutSeconds = 10.0);
  // Waits until the emulated screen shows text (UTF-8) or time runs out.
  bool waitForScreen(const std::string &text, double timeoutSeconds = 10.0);
  // Reads what arrives for a while (no key, no report expected).
  void settle(double seconds);
  const VirtualScreen &screen() const { return screen_; }
  pid_t pid() const { return pid_; }
  // The wait status, or -1 when the child did not end in time (it is
  // then killed).
  int waitForExit(double timeoutSeconds = 10.0);
  termios terminalModes() const;
  // The modes the terminal had before the child started.
  const termios &initialModes() const { return initialModes_; }
  // Processor time the child used, known once it has been waited for.
  double cpuSeconds() const { return cpuSeconds_; }

  const std::string &output() const { return output_; }
  const std::string &errors() const { return errors_; }

  static constexpr const char *TIMED_OUT = "\x01timeout";

 private:
  void pump(double seconds);
  void start(const std::function<void(int)> &body, const PtyOptions &options, bool program);
  void readTerminal();
  VirtualScreen screen_;
  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;  // kept open so the terminal's modes outlive the child
  int reports_ = -1;
  int errorsFd_ = -1;
  int inputWriter_ = -1;
  std::string output_;
  std::string reportBuffer_;
  std::string errors_;
  termios initialModes_{};
  bool exited_ = false;
  double cpuSeconds_ = 0.0;
  int status_ = 0;
};

// A key string as the child reports it: bytes in hex ("00 3b").
std::string hexBytes(const std::string &bytes);

}  // namespace twf::test
