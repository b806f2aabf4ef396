// Keyboard, clock, sound, random numbers, errors and program hand-over.
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "console/backend.h"
#include "console/console.h"
#include "console/live_services.h"
#include "console/state.h"

namespace console {

namespace {
Backend *currentBackend = nullptr;
Services *currentServices = nullptr;
constexpr double SECONDS_PER_DAY = 86400.0;
// An empty poll inside a loop of polls stands for this much time: the
// blinking waits count polls, so this sets their pace. One poll by itself
// costs nothing.
constexpr double POLL_SECONDS = 0.005;
// This many empty polls in a row, nothing drawn between, make a loop.
constexpr int LOOP_POLLS = 3;
// A loop of polls is rested in pieces at most this long, so that it wakes
// a few times a second at most and a key ends the piece at once.
constexpr double LONGEST_REST = 0.25;
// A program that never rests (delay 0) is still shown this often.
constexpr double FRAME_SECONDS = 0.02;

void fetchMapped(ConsoleState &s) {
  std::deque<std::string> raw;
  backend().fetchKeys(raw);
  for (std::string &key : raw) {
    if (isExtendedKey(key)) {
      int scan = static_cast<unsigned char>(key[1]);
      if (scan >= 59 && scan <= 68 && !s.functionKeys[scan - 58].empty()) {
        for (char ch : s.functionKeys[scan - 58]) {
          if (s.keys.size() < TYPE_AHEAD_LIMIT) s.keys.emplace_back(1, ch);
        }
        continue;
      }
    }
    // Like the PC's type-ahead buffer, keys beyond its size are lost. A
    // drag too fast for the buffer keeps its latest point and its end.
    MouseEvent event, queued;
    if (s.keys.size() >= TYPE_AHEAD_LIMIT && readMouseKey(key, event) &&
        readMouseKey(s.keys.back(), queued) && queued.action == MouseAction::Drag) {
      s.keys.back() = std::move(key);
      continue;
    }
    if (s.keys.size() < TYPE_AHEAD_LIMIT) s.keys.push_back(std::move(key));
  }
}

void presentNow(ConsoleState &s) {
  Backend &b = backend();
  b.present(s.screen);
  s.lastShown = b.now();
}

// Takes the rest the loop of polls has earned so far. A key arriving ends
// it and is left waiting for the next poll.
void takeRestOwed(ConsoleState &s) {
  if (s.restOwed <= 0) return;
  Backend &b = backend();
  b.idle(s.restOwed);
  s.restOwed = 0.0;
  s.lastShown = b.now();
}

void endPollRun(ConsoleState &s) {
  takeRestOwed(s);
  s.emptyPolls = 0;
}

// The keyboard was empty. A poll never waits for a key; a loop of polls
// rests in the backend for the time its polls stand for, and only shows
// what it drew after the rest earned before the drawing.
void afterEmptyPoll(ConsoleState &s) {
  if (s.emptyPolls > 0 && s.pollScreen != s.screenChanges) endPollRun(s);
  s.pollScreen = s.screenChanges;
  if (++s.emptyPolls == 1) {
    double t = backend().now();
    if (t < s.lastShown || t - s.lastShown >= FRAME_SECONDS) presentNow(s);
    return;
  }
  // Two polls in a row are still no loop: the play loop's own poll is
  // followed at once by the enemy tick's, which then draws.
  if (s.emptyPolls < LOOP_POLLS) return;
  if (s.emptyPolls == LOOP_POLLS) {
    presentNow(s);
    s.restOwed += (LOOP_POLLS - 1) * POLL_SECONDS;  // the polls before turned out to be part of the loop
  }
  s.restOwed += POLL_SECONDS;
  if (s.restOwed >= LONGEST_REST) takeRestOwed(s);
}

std::string errorName(int number) {
  static const std::map<int, std::string> names = {{5, "Illegal function call"},
                                                   {7, "Out of memory"},
                                                   {52, "Bad file name or number"},
                                                   {53, "File not found"},
                                                   {55, "File already open"},
                                                   {57, "Device I/O error"},
                                                   {61, "Disk full"},
                                                   {62, "Input past end of file"},
                                                   {64, "Bad file name"},
                                                   {70, "Permission denied"},
                                                   {75, "Path/File access error"},
                                                   {76, "Path not found"}};
  auto it = names.find(number);
  return it == names.end() ? "Unprintable error" : it->second;
}
}  // namespace

ConsoleState &state() {
  static ConsoleState s;
  return s;
}

void installBackend(Backend *b) { currentBackend = b; }

Services &liveServices() {
  static LiveServices live;
  return live;
}

Services &services() { return currentServices != nullptr ? *currentServices : liveServices(); }

void installServices(Services *layer) { currentServices = layer; }

Backend &backend() {
  if (currentBackend == nullptr) currentBackend = &defaultBackend();
  return *currentBackend;
}

void resetConsoleState() {
  closeFilesQuietly();
  ConsoleState &s = state();
  std::string root = s.fileRoot;
  std::string programs = s.programDirectory;
  s = ConsoleState{};
  s.fileRoot = root;
  s.programDirectory = programs;
}

ConsoleError::ConsoleError(int errorNumber, const std::string &what)
    : std::runtime_error("console error " + std::to_string(errorNumber) + ": " + what),
      number(errorNumber),
      detail(what) {}

// ---- keyboard -------------------------------------------------------------

std::string pollKey() { return services().pollKey(); }

std::string LiveServices::pollKey() {
  ConsoleState &s = state();
  ++s.polls;
  fetchMapped(s);
  MouseEvent event;
  while (!s.mouseAccepted && !s.keys.empty() && readMouseKey(s.keys.front(), event)) s.keys.pop_front();
  std::string key;
  if (s.keys.empty()) {
    afterEmptyPoll(s);
  } else {
    key = std::move(s.keys.front());
    s.keys.pop_front();
    s.emptyPolls = 0;
    s.restOwed = 0.0;  // the key ended the wait the polls stood for
  }
  return key;
}

void flushKeys() { services().flushKeys(); }

void LiveServices::flushKeys() {
  ConsoleState &s = state();
  do {
    s.keys.clear();
    fetchMapped(s);
  } while (!s.keys.empty());
}

std::string mouseKey(MouseAction action, int row, int col) {
  return std::string{'\0', MOUSE_MARK, static_cast<char>(action), static_cast<char>(row),
                     static_cast<char>(col)};
}

bool readMouseKey(const std::string &key, MouseEvent &event) {
  if (key.size() != 5 || key[0] != '\0' || key[1] != MOUSE_MARK) return false;
  int action = static_cast<unsigned char>(key[2]);
  int row = static_cast<unsigned char>(key[3]);
  int col = static_cast<unsigned char>(key[4]);
  if (action < static_cast<int>(MouseAction::Press) || action > static_cast<int>(MouseAction::WheelDown) ||
      row < 1 || row > SCREEN_ROWS || col < 1 || col > SCREEN_COLS)
    return false;
  event = {static_cast<MouseAction>(action), row, col};
  return true;
}

void takeEditingInput() { backend().takeEditingInput(); }

void acceptMouse(bool on) { state().mouseAccepted = on; }

void setFunctionKey(int n, const std::string &text) {
  if (n < 1 || n > 10) raiseError(ERR_ILLEGAL_FUNCTION_CALL, "function key " + std::to_string(n));
  state().functionKeys[n] = text;
}

// ---- clock and sound ---------------------------------------------------------

double clockSeconds() { return services().clockSeconds(); }

double LiveServices::clockSeconds() {
  ConsoleState &s = state();
  Backend &b = backend();
  endPollRun(s);
  // Reads in a row with nothing drawn or polled between them are a wait on
  // the clock; a read after anything else starts afresh.
  bool fresh = s.clockReadScreen != s.screenChanges || s.clockReadPolls != s.polls;
  s.clockReadScreen = s.screenChanges;
  s.clockReadPolls = s.polls;
  if (fresh) s.sameClockReads = 0;
  double t = std::floor(b.now() * CLOCK_STEPS_PER_SECOND) / CLOCK_STEPS_PER_SECOND;
  if (t == s.lastClock && !fresh) {
    // Someone is waiting on the clock: let the backend rest until it moves.
    if (++s.sameClockReads >= 2) {
      presentNow(s);
      double next = (std::floor(b.now() * CLOCK_STEPS_PER_SECOND) + 1.0) / CLOCK_STEPS_PER_SECOND;
      b.idle(std::max(0.0, next - b.now()));
      s.lastShown = b.now();
      t = std::floor(b.now() * CLOCK_STEPS_PER_SECOND) / CLOCK_STEPS_PER_SECOND;
    }
  }
  if (t != s.lastClock) s.sameClockReads = 0;
  s.lastClock = t;
  return t;
}

void tone(double frequency, double ticks) {
  if (ticks <= 0) return;
  double seconds = ticks / CLOCK_STEPS_PER_SECOND;
  Backend &b = backend();
  ConsoleState &s = state();
  endPollRun(s);
  presentNow(s);
  b.startTone(frequency, seconds);
  double start = b.now();
  for (;;) {
    double t = b.now();
    if (t < start) t += SECONDS_PER_DAY;
    double left = seconds - (t - start);
    if (left <= 0) break;
    b.idle(left);
  }
  b.stopTone();
}

void beep() { backend().bell(); }

// ---- random numbers --------------------------------------------------------

void seedRandom(double seed) { services().seedRandom(seed); }

void LiveServices::seedRandom(double seed) {
  state().random.seed(static_cast<std::uint32_t>(std::llround(std::fabs(seed) * 65536.0) & 0xFFFFFFFFu));
}

double randomUnit() { return services().randomUnit(); }

double LiveServices::randomUnit() { return static_cast<double>(state().random() & 0xFFFFFFu) / 16777216.0; }

int readBiosByte(int segment, int offset) { return services().readBiosByte(segment, offset); }

int LiveServices::readBiosByte(int segment, int offset) {
  if (segment == 64 && offset == 16) return backend().monochrome() ? 0x30 : 0x20;
  return 0;
}

// ---- errors ------------------------------------------------------------------

void onError(ErrorHandler handler) { state().errorHandler = std::move(handler); }

bool errorHandlerInstalled() { return static_cast<bool>(state().errorHandler); }

void raiseError(int errorNumber, const std::string &detail) { throw ConsoleError(errorNumber, detail); }

void handleError(const ConsoleError &e) {
  ConsoleState &s = state();
  if (!s.errorHandler || s.insideHandler) reportAndEnd(e);
  s.insideHandler = true;
  ErrorHandler handler = s.errorHandler;  // the handler may install another
  try {
    handler(e.number);
  } catch (const ConsoleError &inner) {
    s.insideHandler = false;
    reportAndEnd(inner);
  } catch (...) {
    s.insideHandler = false;
    throw;
  }
  s.insideHandler = false;
}

void reportAndEnd(const ConsoleError &e) {
  closeFilesQuietly();
  state().report = "Error " + std::to_string(e.number) + ": " + errorName(e.number) +
                   (e.detail.empty() ? "" : " (" + e.detail + ")");
  throw ProgramEnded{1, ""};
}

const std::string &finalReport() { return state().report; }

// ---- program hand-over ---------------------------------------------------------

void setProgramDirectory(const std::string &directory) { state().programDirectory = directory; }

void runProgram(const std::string &name) {
  services().runProgram(name);
  // The compiler does not see through the virtual call that it never
  // returns.
  // cppcheck-suppress unreachableCode
  std::abort();
}

void LiveServices::runProgram(const std::string &name) {
  std::string base = name;
  if (base.size() > 4) {
    std::string ext = base.substr(base.size() - 4);
    for (char &c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".exe") base.resize(base.size() - 4);
  }
  if (base.empty() || base.find('/') != std::string::npos) raiseError(ERR_BAD_FILE_NAME, name);
  std::string directory = state().programDirectory;
  if (directory.empty()) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    directory = ec ? "." : self.parent_path().string();
  }
  std::string path = directory + "/" + base;
  if (::access(path.c_str(), X_OK) != 0) raiseError(ERR_FILE_NOT_FOUND, name);
  closeFilesQuietly();
  throw ProgramEnded{0, path};
}

void endProgram(int exitStatus) {
  closeFilesQuietly();
  throw ProgramEnded{exitStatus, ""};
}

}  // namespace console
