/*
 * Runs a function or a program in a forked child on a pseudo-terminal and collects what it sends.
 * Both constructors lead to start, which opens the terminal and three pipes and forks; the child
 * goes on in runChild and does not return. In the parent the waiting methods call pump, which
 * sorts arriving bytes into terminal output, report lines and stderr, and terminal output also
 * feeds the emulated screen. Descriptors are set to -1 once closed, and the waiting loops use that
 * to stop. waitForExit reaps the child, and the destructor calls it too.
 */
#include "tests/terminal/pty_child.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "console/terminal/terminal.h"

namespace twf::test {
namespace {

using Clock = std::chrono::steady_clock;

// The -1 makes a second call harmless and lets poll skip the entry.
void closeFd(int &fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Takes at most one buffer full. Having nothing to read yet, or being interrupted, leaves the
// descriptor open; the end of the data or another error closes it, which tells the loops that no
// more will come.
void drain(int &fd, std::string &into) {
  if (fd < 0) return;
  char buffer[4096];
  ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<std::size_t>(n));
  } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
    closeFd(fd);
  }
}

// setsid has to come first: only a session leader can take a controlling terminal, and without one
// neither Ctrl+C nor a hang-up would send the child a signal.
[[noreturn]] void runChild(const std::function<void(int)> &body, const PtyOptions &options, bool program,
                           int slave, int reportFd, int errorFd, int inputFd) {
  ::setsid();
  ::ioctl(slave, TIOCSCTTY, 0);
  // Only the input is redirected; standard output stays on the terminal in all three cases.
  int in = slave;
  if (options.input == PtyOptions::Input::Pipe) in = inputFd;
  if (options.input == PtyOptions::Input::DevNull) in = ::open("/dev/null", O_RDONLY);
  ::dup2(in, STDIN_FILENO);
  ::dup2(slave, STDOUT_FILENO);
  ::dup2(errorFd, STDERR_FILENO);
  // Tests end children by signals, and these should leave no core files behind.
  rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  // An ignored signal stays ignored across exec, so this and SIGXFSZ below also hold for a program
  // started by path.
  if (options.ignoreHangUp) ::signal(SIGHUP, SIG_IGN);
  if (options.fileSizeLimit > 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit size{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
    ::setrlimit(RLIMIT_FSIZE, &size);
  }
  ::setenv("TERM", options.term.c_str(), 1);
  ::unsetenv("NO_COLOR");
  ::unsetenv("COLORTERM");
  // Applied after the defaults above, so a test can set NO_COLOR or COLORTERM itself.
  for (const auto &[name, value] : options.env) {
    if (value.empty()) {
      ::unsetenv(name.c_str());
    } else {
      ::setenv(name.c_str(), value.c_str(), 1);
    }
  }
  // For a program the body ends in execv or _exit, so the line below is reached only with a
  // function body.
  if (program) body(reportFd);  // starts the program in place
  int status = console::terminal::runInTerminal([&] { body(reportFd); });
  // _exit does not flush stdio. It is used so that the child does not run the exit handlers
  // inherited from the test process.
  std::fflush(stdout);
  ::_exit(status);
}

// Keeps the super-user from writing into files and directories whose modes
// say no, for this process and whatever it starts.
void obeyFileModes() {
  // Other users are bound by the modes anyway.
  if (::geteuid() != 0) return;
  for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER, CAP_LINUX_IMMUTABLE}) {
    // The bounding set limits what a later exec can grant, so the loss takes effect in the program
    // started by execv.
    if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) ::_exit(126);
  }
}

// Ends with 126 when the preparation fails and with 127 when the program cannot be started. A
// relative program path is looked up from the new directory.
[[noreturn]] void execProgram(const std::string &program, const PtyOptions &options) {
  if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) ::_exit(126);
  if (options.obeyFileModes) obeyFileModes();
  std::string path = program;
  // execv wants writable strings, so argv points into these local copies, which must not change
  // once their addresses are taken.
  std::vector<std::string> words = options.arguments;
  std::vector<char *> argv = {path.data()};
  for (std::string &word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv(path.c_str(), argv.data());
  ::_exit(127);
}

}  // namespace

PtyChild::PtyChild(const std::function<void(int)> &body, const PtyOptions &options)
    : screen_(options.rows, options.cols) {
  start(body, options, false);
}

PtyChild::PtyChild(const std::string &program, const PtyOptions &options)
    : screen_(options.rows, options.cols) {
  // The options are captured by value; the body has no use for the report descriptor.
  start([program, options](int) { execProgram(program, options); }, options, true);
}

void PtyChild::start(const std::function<void(int)> &body, const PtyOptions &options, bool program) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  // The size is given at creation, so the child finds the right window from its first look.
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
  int reportPipe[2];
  int errorPipe[2];
  int inputPipe[2];
  if (::pipe(reportPipe) != 0 || ::pipe(errorPipe) != 0 || ::pipe(inputPipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  ::tcgetattr(slave_, &initialModes_);
  // Text still buffered at the fork would exist in both processes and could be printed twice.
  std::fflush(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::close(master_);
    ::close(reportPipe[0]);
    ::close(errorPipe[0]);
    ::close(inputPipe[1]);
    runChild(body, options, program, slave_, reportPipe[1], errorPipe[1], inputPipe[0]);
  }
  ::close(reportPipe[1]);
  ::close(errorPipe[1]);
  ::close(inputPipe[0]);
  // The parent's copies of the writing ends are closed by now. With one left open, errorsFd_ would
  // never reach its end, and waitForExit would run into its deadline.
  reports_ = reportPipe[0];
  errorsFd_ = errorPipe[0];
  inputWriter_ = inputPipe[1];
  // waitForExit reads the terminal without polling first, which would block for good on a quiet
  // one.
  for (int fd : {master_, reports_, errorsFd_}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

PtyChild::~PtyChild() {
  // Returns the stored status at once if the child was already waited for.
  waitForExit(0.0);  // kills a child that is still running
  for (int *fd : {&master_, &slave_, &reports_, &errorsFd_, &inputWriter_}) closeFd(*fd);
}

void PtyChild::type(const std::string &bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    // A write may take only part of the bytes; the next one goes on from there.
    done += static_cast<std::size_t>(n);
  }
}

void PtyChild::resize(int rows, int cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ::ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
  // The emulator has to change along with the window, or the redrawn output would be laid out for
  // the old size.
  screen_.resize(rows, cols);
}

// Reaches the child process alone, whereas Ctrl+C typed at the terminal goes to its whole
// foreground group.
void PtyChild::sendSignal(int signalNumber) { ::kill(pid_, signalNumber); }

void PtyChild::closeInput() { closeFd(inputWriter_); }

// Afterwards waitForOutput, waitForScreen and settle no longer wait, because master_ is -1.
void PtyChild::closeTerminal() {
  closeFd(slave_);
  closeFd(master_);
}

// Reads whatever arrives on the terminal and the pipes for up to seconds,
// returning early as soon as anything came.
void PtyChild::pump(double seconds) {
  // poll ignores negative descriptors, so streams already closed need no special case.
  pollfd fds[3] = {{master_, POLLIN, 0}, {reports_, POLLIN, 0}, {errorsFd_, POLLIN, 0}};
  // Fractions of a millisecond are cut: 0.0005 seconds becomes 0, and poll returns at once.
  int ready = ::poll(fds, 3, static_cast<int>(seconds * 1000.0));
  if (ready <= 0) return;
  // Tests for any event and not just POLLIN, so that a hang-up also leads to a read, which then
  // closes the descriptor.
  if (fds[0].revents) readTerminal();
  if (fds[1].revents) drain(reports_, reportBuffer_);
  if (fds[2].revents) drain(errorsFd_, errors_);
}

// Lines already buffered are served first: if "61\n62\n" arrives in one read, this call returns
// "61" and the next returns "62" without reading. Once the pipe is closed and holds no full line,
// TIMED_OUT comes back without waiting.
std::string PtyChild::nextReport(double timeoutSeconds) {
  auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (;;) {
    std::size_t end = reportBuffer_.find('\n');
    if (end != std::string::npos) {
      std::string line = reportBuffer_.substr(0, end);
      reportBuffer_.erase(0, end + 1);
      return line;
    }
    double left = std::chrono::duration<double>(deadline - Clock::now()).count();
    if (left <= 0 || reports_ < 0) return TIMED_OUT;
    pump(left);
  }
}

// Searches everything received since the start, so text that came before the call counts as well;
// waitForScreen looks only at what the screen shows now.
bool PtyChild::waitForOutput(const std::string &text, double timeoutSeconds) {
  auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (output_.find(text) == std::string::npos) {
    double left = std::chrono::duration<double>(deadline - Clock::now()).count();
    if (left <= 0 || master_ < 0) return false;
    pump(left);
  }
  return true;
}

int PtyChild::waitForExit(double timeoutSeconds) {
  if (exited_) return status_;
  // The child's stderr closes when it (or the program it started) ends;
  // drain the terminal meanwhile so that it never blocks on output.
  auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (errorsFd_ >= 0) {
    double left = std::chrono::duration<double>(deadline - Clock::now()).count();
    if (left <= 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
      exited_ = true;
      // Replaces the status of the kill, so that a timeout cannot be taken for a child that a
      // signal ended.
      status_ = -1;
      return -1;
    }
    pump(left);
  }
  // wait4 instead of waitpid, because it also gives the processor time used.
  rusage usage{};
  ::wait4(pid_, &status_, 0, &usage);
  cpuSeconds_ = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  exited_ = true;
  while (reports_ >= 0 && Clock::now() < deadline) pump(0.1);
  // One read takes at most 4096 bytes, so this repeats until nothing is added: 10000 bytes need at
  // least three reads, and one more that brings nothing ends the loop.
  std::size_t before;
  do {
    before = output_.size();
    if (master_ >= 0) readTerminal();
  } while (output_.size() != before);
  return status_;
}

void PtyChild::readTerminal() {
  std::size_t before = output_.size();
  drain(master_, output_);
  // Only the new part is fed, so the emulator sees each byte once.
  screen_.feed(output_.substr(before));
}

bool PtyChild::waitForScreen(const std::string &text, double timeoutSeconds) {
  auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (!screen_.contains(text)) {
    double left = std::chrono::duration<double>(deadline - Clock::now()).count();
    if (left <= 0 || master_ < 0) return false;
    pump(left);
  }
  return true;
}

// Output does not end the wait early: it goes on reading until the time is up or the terminal is
// closed.
void PtyChild::settle(double seconds) {
  auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    double left = std::chrono::duration<double>(deadline - Clock::now()).count();
    if (left <= 0 || master_ < 0) return;
    pump(left);
  }
}

termios PtyChild::terminalModes() const {
  // Either end gives the same modes. After closeTerminal both are -1, the call fails and the modes
  // stay zero.
  termios modes{};
  ::tcgetattr(slave_ >= 0 ? slave_ : master_, &modes);
  return modes;
}

std::string hexBytes(const std::string &bytes) {
  std::string out;
  char buffer[4];
  // As plain char, CD could be negative and print as ffffffcd; unsigned, it gives "cd". Two digits
  // and the final zero fit the buffer.
  for (unsigned char c : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02x", c);
    if (!out.empty()) out += ' ';
    out += buffer;
  }
  return out;
}

}  // namespace twf::test
