#include "console/journal/journal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>

#include "console/backend.h"
#include "console/console.h"
#include "console/journal/journal_format.h"
#include "console/journal/journal_state.h"
#include "console/services.h"
#include "console/state.h"

namespace console::journal {

using namespace detail;

JournalState &detail::js() {
  static JournalState s;
  return s;
}

Layer &detail::layer() {
  static Layer journalLayer;
  return journalLayer;
}

// The journal stands in front of the live services while it records or
// replays, and steps aside when it stops.
void detail::enter(Mode mode) {
  js().mode = mode;
  installServices(mode == Mode::Off ? nullptr : &layer());
}

namespace {

// ---- recording -------------------------------------------------------------------

// Gives up the recording, keeping what reached the disk; the program is
// told why when it ends.
void giveUpRecording(const std::string &why) {
  JournalState &s = js();
  // The first reason is kept, as later failures may only follow from it.
  if (s.problem.empty()) s.problem = why;
  std::fclose(s.file);
  // A null file makes later flushes return at once.
  s.file = nullptr;
}

// Writes what is waiting, ended by a line end so that the file is whole
// up to its last line end whenever a run is cut off. A kept journal is
// synced to the disk too, unless only time has gone on since.
void writeOut(bool sync = true) {
  JournalState &s = js();
  if (s.file == nullptr) return;
  s.writer.settle();
  std::string &text = s.writer.text();
  if (!text.empty() && text.back() != '\n') text += '\n';
  if (s.written + static_cast<long long>(text.size()) > MAX_RECORDING_BYTES) {
    text.clear();
    giveUpRecording("it reached the longest a recording may be, " +
                    std::to_string(MAX_RECORDING_BYTES / (1024 * 1024)) + " MiB");
    return;
  }
  errno = 0;
  bool ok = std::fwrite(text.data(), 1, text.size(), s.file) == text.size() && std::fflush(s.file) == 0;
  int error = errno != 0 ? errno : EIO;
  s.written += static_cast<long long>(text.size());
  text.clear();
  s.lastFlush = SteadyClock::now();
  // The run goes on; the recording keeps what reached the disk.
  if (!ok) {
    giveUpRecording(std::string("it could not be written: ") + std::strerror(error));
    return;
  }
  if (sync) syncKeptJournal();
}

// At a key or a file read. Inside an update of a file under its lock the
// text waits for the update's end, so that a run cut off there goes on
// from before the lock and reads the file again.
void flushRecording(bool sync = true) {
  if (js().heldLocks == 0) writeOut(sync);
}

// A kept journal also reaches the disk when the program next waits (an
// empty poll, a clock reading) after a key or a file read, and every second
// of waiting, so that a run cut off comes back with the effect of its last
// key and close to where it stood.
constexpr auto FLUSH_WHILE_WAITING = std::chrono::seconds(1);

void flushWhileWaiting() {
  JournalState &s = js();
  if (!s.kept || (!s.flushAtNextWait && SteadyClock::now() - s.lastFlush < FLUSH_WHILE_WAITING)) return;
  const bool sync = s.flushAtNextWait || s.syncOwed;
  s.flushAtNextWait = false;
  flushRecording(sync);
}

void flushAtInput() {
  flushRecording();
  js().flushAtNextWait = true;
}

// A key or a clock step: the time has gone on.
void timeMarked() {
  JournalState &s = js();
  s.lastTimeMark = recordedNow();
  s.sinceTimeMark = 0;
}

// Writes a time mark when a long run of inputs has gone on for a clock step
// or more since the last key, clock step or mark, so that a replay can tell
// a long run that took its time from one that did not.
void markTime() {
  JournalState &s = js();
  if (++s.sinceTimeMark < MARK_AFTER_INPUTS || s.sinceTimeMark % TIME_CHECK_EVERY != 0) return;
  double now = recordedNow();
  double passed = now - s.lastTimeMark;
  if (passed >= 0 && passed < 1 / CLOCK_STEPS_PER_SECOND) return;
  timeMarked();
  Event mark;
  mark.kind = Kind::Mark;
  mark.ms = std::max(0LL, std::llround(sinceOrigin(now) * 1000.0) - s.keyMs);
  s.writer.add(mark);
}

// Text waiting to be written beyond this goes to the disk.
constexpr std::size_t FLUSH_BYTES = 64 * 1024;

void add(const Event &event) {
  JournalState &s = js();
  if (!s.originSet) {
    s.originSet = true;
    s.origin = backend().now();
    s.lastTimeMark = s.origin;
    Event origin;
    origin.kind = Kind::Origin;
    origin.seed = s.origin;
    s.writer.add(origin);
  }
  if (countable(event.kind)) markTime();
  s.writer.add(event);
  if (s.writer.text().size() >= FLUSH_BYTES) writeOut();
}

Event make(Kind kind) {
  Event e;
  e.kind = kind;
  return e;
}

void resetState() {
  JournalState &s = js();
  if (s.file != nullptr) std::fclose(s.file);
  removeScratch();
  std::function<void(bool)> observer = std::move(s.observer);
  s = JournalState{};
  s.observer = std::move(observer);
  installServices(nullptr);
}

// Runs the console's own file or hand-over call while recording; a failure
// is recorded with its error number and raised again.
template <typename Call>
void runRecorded(Event &e, Call call) {
  try {
    // The Pass ends as the exception leaves this block, before the handler adds the event.
    Pass pass;
    call();
  } catch (const ConsoleError &error) {
    // Only failures are added here; on success the caller adds the event, once it has filled in
    // the result. ProgramEnded passes through uncaught, which runProgram relies on.
    e.error = error.number;
    add(e);
    throw;
  }
}

// Runs the console's own file call on the replay's scratch copy.
template <typename Call>
void runOnScratch(Call call) {
  try {
    Pass pass;
    call();
  } catch (const ConsoleError &error) {
    scratchFailed(error);
  }
}

}  // namespace

// ---- sessions ----------------------------------------------------------------------

namespace {

RunStart &nextStart() {
  static RunStart start;
  return start;
}

bool recordInto(std::FILE *file, const std::string &shownName, const std::string &program,
                const std::string &version, std::string &message) {
  JournalState &s = js();
  s.file = file;
  s.writer.text() = headerLine({FORMAT_VERSION, program, version});
  Event start = make(Kind::Start);
  start.start = nextStart();
  s.writer.add(start);
  writeOut();
  if (s.file == nullptr) {
    message = "cannot write the recording " + shownName + ": " + s.problem;
    return false;
  }
  enter(Mode::Record);
  return true;
}

}  // namespace

bool startRecording(const std::string &path, const std::string &program, const std::string &version,
                    std::string &message) {
  resetState();
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    message = "cannot write the recording " + printable(path) + ": " + std::strerror(errno);
    return false;
  }
  return recordInto(file, printable(path), program, version, message);
}

bool startKeptJournal(int fd, const std::string &program, const std::string &version, std::string &message) {
  resetState();
  std::FILE *file = ::fdopen(fd, "ab");
  if (file == nullptr) {
    message = std::string("cannot write the journal: ") + std::strerror(errno);
    ::close(fd);
    return false;
  }
  js().kept = true;
  return recordInto(file, "(the run's journal)", program, version, message);
}

namespace {

// The run's start, first after the header when the recording holds one
// (older ones do not).
bool readStart(std::string &message) {
  JournalState &s = js();
  if (s.reader->nextLetter() != 'A') return true;
  Event first;
  try {
    s.reader->next(first);
  } catch (const Damage &damage) {
    message = "the recording is damaged at byte " + std::to_string(damage.at) + ": " + damage.what;
    return false;
  }
  s.start = std::move(first.start);
  s.startRecorded = true;
  return true;
}

}  // namespace

bool startReplayFromText(std::string text, const std::string &program, const ReplayOptions &options,
                         std::string &message) {
  resetState();
  JournalState &s = js();
  s.reader = std::make_unique<Reader>(std::move(text));
  Header header;
  if (!s.reader->readHeader(header, message)) {
    s.reader.reset();
    return false;
  }
  if (header.program != program) {
    message = "a recording of " + printable(header.program) + ", not of " + program;
    s.reader.reset();
    return false;
  }
  s.options = options;
  if (!(s.options.speed > 0)) s.options.speed = 1.0;
  s.program = program;
  s.recordedVersion = header.version;
  if (!readStart(message)) {
    s.reader.reset();
    return false;
  }
  enter(Mode::Replay);
  return true;
}

void setRunStart(RunStart start) { nextStart() = std::move(start); }

bool recordedStart(RunStart &start) {
  start = js().start;
  return js().startRecorded;
}

namespace {

// Reads up to limit bytes of fd onto text; false on a read error.
bool readOnto(int fd, std::string &text, std::size_t limit) {
  char buffer[65536];
  // The limit is on the whole text, not on this call, so a second call with a higher limit goes on
  // where the first stopped.
  while (text.size() < limit) {
    ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - text.size()));
    // A signal cut the read short before any byte came; it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

std::string tooLong(const std::string &path) {
  return printable(path) + ": longer than a recording may be (" +
         std::to_string(MAX_RECORDING_BYTES / (1024 * 1024)) + " MiB)";
}

// The bytes of a recording file; false with a message when it is none:
// the first line is looked at before the rest is read, and the size is
// bounded, so that a huge file or a device costs nothing.
bool readRecording(const std::string &path, std::string &text, std::string &message) {
  // Not blocking: a named pipe with no writer is refused, not waited on.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    message = "cannot read the recording " + printable(path) + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = false;
  Header header;
  std::size_t bodyAt = 0;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    message = printable(path) + ": not a recording (not a regular file)";
  } else if (!readOnto(fd, text, MAX_HEADER_BYTES)) {
    message = "cannot read the recording " + printable(path) + ": " + std::strerror(errno);
  } else if (!readHeaderLine(text, header, message, bodyAt)) {
    message = printable(path) + ": " + message;
  } else if (st.st_size > MAX_RECORDING_BYTES) {
    message = tooLong(path);
  } else if (!readOnto(fd, text, static_cast<std::size_t>(MAX_RECORDING_BYTES) + 1)) {
    // One byte more than allowed is asked for, so a file that grew after fstat shows up as too
    // long instead of being cut off silently.
    message = "cannot read the recording " + printable(path) + ": " + std::strerror(errno);
  } else if (static_cast<long long>(text.size()) > MAX_RECORDING_BYTES) {
    message = tooLong(path);  // it grew while read
  } else {
    ok = true;
  }
  ::close(fd);
  // Each branch above sets either ok or a message, and none returns early, so the descriptor is
  // closed whatever the outcome.
  return ok;
}

}  // namespace

bool startReplay(const std::string &path, const std::string &program, const ReplayOptions &options,
                 std::string &message) {
  std::string text;
  if (!readRecording(path, text, message)) return false;
  if (!startReplayFromText(std::move(text), program, options, message)) {
    // The message from the text check does not know the file, so the path is put in front.
    message = printable(path) + ": " + message;
    return false;
  }
  return true;
}

void finish(int exitStatus) {
  JournalState &s = js();
  if (s.mode == Mode::Record) {
    Event end = make(Kind::End);
    end.number = exitStatus;
    add(end);
    writeOut();
    stop();
    return;
  }
  if (s.mode != Mode::Replay) return;
  if (s.left > 0) {
    outOfStep("the program ended (status " + std::to_string(exitStatus) + "), the recording holds " +
              std::to_string(s.left) + " more of " + kindName(s.current.kind));
  }
  load("the end of the run");
  if (s.current.kind != Kind::End)
    outOfStep(std::string("the program ended, the recording holds ") + kindName(s.current.kind));
  if (s.current.number != exitStatus)
    outOfStep("the program ended with status " + std::to_string(exitStatus) + ", the recorded run with " +
              std::to_string(s.current.number));
  Event after;
  bool more = false;
  try {
    more = s.reader->next(after);
  } catch (const Damage &) {
    more = true;
  }
  if (more) {
    s.current.at = after.at;
    outOfStep("the recording goes on after its end mark");
  }
  enter(Mode::Off);
  removeScratch();
}

// A body that returns counts as status 0. ProgramEnded is passed on after the end mark is written,
// so the caller sees the same ending as without a recording.
void recordRun(const std::function<void()> &body) {
  try {
    body();
    finish(0);
  } catch (const ProgramEnded &end) {
    finish(end.exitStatus);
    throw;
  } catch (const ConsoleError &error) {
    try {
      // Reports the error and leaves as ProgramEnded, whose status goes into the end mark.
      reportAndEnd(error);
    } catch (const ProgramEnded &end) {
      finish(end.exitStatus);
      throw;
    }
  } catch (...) {
    // Any other exception writes no end mark; stop() still flushes the events gathered so far.
    stop();
    throw;
  }
}

// The inner block turns each normal way to end into a status. finish stands outside it but inside
// the outer block, so a difference found only at the end is returned as a failed outcome like one
// found midway.
ReplayOutcome replayRun(const std::function<void()> &body) {
  try {
    int status = 0;
    try {
      body();
    } catch (const ProgramEnded &end) {
      status = end.exitStatus;
    } catch (const ConsoleError &error) {
      try {
        reportAndEnd(error);
      } catch (const ProgramEnded &end) {
        status = end.exitStatus;
      }
    }
    finish(status);
  } catch (const ReplayStop &stopped) {
    stop();
    return {false, stopped.exitStatus, stopped.message};
  } catch (...) {
    stop();  // no scratch copy stays behind
    throw;
  }
  char text[96];
  std::snprintf(text, sizeof text, "replay in step to the end: %lld inputs, %.1f s of the recorded run",
                inputsServed(), replayedSeconds());
  return {true, 0, text};
}

void stop() {
  JournalState &s = js();
  writeOut();
  if (s.file != nullptr && std::fclose(s.file) != 0 && s.problem.empty())
    s.problem = std::string("it could not be written: ") + std::strerror(errno);
  s.file = nullptr;
  enter(Mode::Off);
  removeScratch();
}

bool recording() { return js().mode == Mode::Record; }
long long recordingLimitBytes() { return MAX_RECORDING_BYTES; }
const std::string &recordingProblem() { return js().problem; }
bool replaying() { return js().mode == Mode::Replay; }
void setObserver(std::function<void(bool)> observer) { js().observer = std::move(observer); }
const std::vector<std::string> &filesRead() { return js().filesRead; }
long long inputsServed() { return js().served; }
const std::string &handedOverTo() { return js().handedOver; }
double replayedSeconds() { return js().seconds; }

// The cells' sum is the starting value for the cursor's, so position and visibility take part as
// well as the cells.
unsigned screenChecksum() {
  const ScreenModel &m = screen();
  std::uint32_t sum = checksum(m.cells, sizeof m.cells);
  const int cursor[3] = {m.cursorRow, m.cursorCol, m.cursorVisible ? 1 : 0};
  return checksum(cursor, sizeof cursor, sum);
}

// The report is stored before the throw; the empty name means no program follows.
void endWithMessage(int exitStatus, const std::string &message) {
  state().report = message;
  throw ProgramEnded{exitStatus, ""};
}

// ---- the layer -------------------------------------------------------------------------

std::string Layer::pollKey() {
  atJournalEnd();
  JournalState &s = js();
  if (s.mode == Mode::Record) {
    std::string key;
    {
      Pass pass;
      key = below().pollKey();
    }
    if (key.empty()) {
      add(make(Kind::EmptyPoll));
      flushWhileWaiting();
      return key;
    }
    Event e = make(Kind::Key);
    e.number = codeOfKey(key);
    long long ms = std::llround(sinceOrigin(recordedNow()) * 1000.0);
    e.ms = std::max(0LL, ms - s.keyMs);
    s.keyMs += e.ms;
    timeMarked();
    e.sum = screenChecksum();
    add(e);
    flushAtInput();
    return key;
  }
  const Event &e = take({Kind::EmptyPoll, Kind::Key}, "a key");
  if (e.kind == Kind::EmptyPoll) return "";
  ++s.keys;
  s.keyMs += e.ms;
  paceTo(static_cast<double>(s.keyMs) / 1000.0);
  if (screenChecksum() != e.sum) {
    char sums[40];
    std::snprintf(sums, sizeof sums, "%08x, recorded %08x", screenChecksum(), e.sum);
    outOfStep(std::string("the screen at this key differs from the recorded one (checksum ") + sums + ")");
  }
  return keyOfCode(e.number);
}

void Layer::flushKeys() {
  atJournalEnd();
  if (js().mode == Mode::Record) {
    {
      Pass pass;
      below().flushKeys();
    }
    add(make(Kind::Flush));
    return;
  }
  take({Kind::Flush}, "a key flush");
}

double Layer::clockSeconds() {
  atJournalEnd();
  JournalState &s = js();
  if (s.mode == Mode::Record) {
    double t;
    {
      Pass pass;
      t = below().clockSeconds();
    }
    long long step = std::llround(t * CLOCK_STEPS_PER_SECOND);
    if (s.shiftSteps != 0) {
      step = ((step + s.shiftSteps) % DAY_STEPS + DAY_STEPS) % DAY_STEPS;
      t = static_cast<double>(step) / CLOCK_STEPS_PER_SECOND;
    }
    if (s.haveClock && step == s.clockStep) {
      add(make(Kind::SameClock));
    } else {
      Event e = make(Kind::Clock);
      e.number = step - (s.haveClock ? s.clockStep : 0);
      add(e);
      timeMarked();
    }
    flushWhileWaiting();
    s.haveClock = true;
    s.clockStep = step;
    return t;
  }
  const Event &e = take({Kind::Clock, Kind::SameClock}, "a clock reading");
  if (e.kind == Kind::Clock) {
    s.clockStep += e.number;
    s.haveClock = true;
    double clockTime = sinceOrigin(static_cast<double>(s.clockStep) / CLOCK_STEPS_PER_SECOND);
    paceTo(clockTime);
  } else if (!s.haveClock) {
    outOfStep("the recording repeats a clock reading before the first one");
  }
  return static_cast<double>(s.clockStep) / CLOCK_STEPS_PER_SECOND;
}

void Layer::seedRandom(double seed) {
  const JournalState &s = js();
  if (s.depth == 0) atJournalEnd();
  if (s.mode == Mode::Record) {
    Event e = make(s.depth > 0 ? Kind::OuterSeed : Kind::Seed);
    e.seed = seed;
    add(e);
  } else if (s.depth == 0) {
    const Event &e = take({Kind::Seed}, "a random seed");
    if (e.seed != seed) {
      char text[120];
      std::snprintf(text, sizeof text, "the program seeds %.17g, the recorded run %.17g", seed, e.seed);
      outOfStep(text);
    }
  }
  applySeed(seed);
}

double Layer::randomUnit() {
  atJournalEnd();
  if (js().mode == Mode::Record) add(make(Kind::Random));
  if (js().mode == Mode::Replay) take({Kind::Random}, "a random number");
  Pass pass;
  return below().randomUnit();
}

int Layer::readBiosByte(int segment, int offset) {
  atJournalEnd();
  if (js().mode == Mode::Record) {
    int value;
    {
      Pass pass;
      value = below().readBiosByte(segment, offset);
    }
    Event e = make(Kind::Bios);
    e.segment = segment;
    e.offset = offset;
    e.number = value;
    add(e);
    return value;
  }
  const Event &e = take({Kind::Bios}, "the BIOS byte");
  if (e.segment != segment || e.offset != offset)
    outOfStep("the program reads BIOS byte " + std::to_string(segment) + "," + std::to_string(offset) +
              ", the recorded run " + std::to_string(e.segment) + "," + std::to_string(e.offset));
  return static_cast<int>(e.number);
}

void Layer::openInput(const std::string &name) {
  atJournalEnd();
  JournalState &s = js();
  if (s.mode == Mode::Record) {
    Event e = make(Kind::OpenInput);
    e.name = name;
    try {
      runRecorded(e, [&] { below().openInput(name); });
    } catch (const ConsoleError &) {
      flushRecording();
      throw;
    }
    e.data = state().inputData;
    add(e);
    // A level starts with its file: what came before is kept even if the
    // run is killed now.
    flushAtInput();
    return;
  }
  const Event &e = take({Kind::OpenInput}, "a file read");
  checkName(e, name, "reads");
  s.filesRead.push_back(name);
  if (e.error != 0) raiseError(e.error, name);
  std::string path = scratchPath(name);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << e.data;
    if (!out) throw ReplayStop{1, "replay: cannot write the scratch copy " + printable(path)};
  }
  runOnScratch([&] { below().openInput(path); });
}

void Layer::openOutput(const std::string &name) {
  atJournalEnd();
  JournalState &s = js();
  if (s.mode == Mode::Record) {
    Event e = make(Kind::OpenOutput);
    e.name = name;
    runRecorded(e, [&] { below().openOutput(name); });
    add(e);
    s.outputOpen = true;
    return;
  }
  const Event &e = take({Kind::OpenOutput}, "a file opened for writing");
  checkName(e, name, "writes");
  s.outputName = name;
  if (e.error != 0) raiseError(e.error, name);
  runOnScratch([&] { below().openOutput(scratchPath(name)); });
  s.outputOpen = true;
}

void Layer::writeRecord(const std::string &text) {
  atJournalEnd();
  JournalState &s = js();
  if (s.mode == Mode::Record) {
    Event e = make(Kind::Write);
    try {
      runRecorded(e, [&] { below().writeRecord(text); });
    } catch (const ConsoleError &) {
      s.outputOpen = false;
      throw;
    }
    add(e);
    return;
  }
  const Event &e = take({Kind::Write}, "a record written");
  if (e.error != 0) {
    s.outputOpen = false;
    closeFilesQuietly();
    raiseError(e.error, "record");
  }
  runOnScratch([&] { below().writeRecord(text); });
}

void Layer::closeFile() {
  atJournalEnd();
  JournalState &s = js();
  if (!s.outputOpen) {
    // Closing an input file (or nothing) has no outcome to keep.
    Pass pass;
    below().closeFile();
    return;
  }
  s.outputOpen = false;
  if (s.mode == Mode::Record) {
    // What the file will hold is known before it replaces the old one: a
    // run cut off from here on writes it again when it goes on.
    writeOut();
    Event e = make(Kind::Close);
    runRecorded(e, [] { below().closeFile(); });
    add(e);
    flushRecording();
    return;
  }
  const Event &e = take({Kind::Close}, "a written file closed");
  runOnScratch([] { below().closeFile(); });
  if (e.error != 0) raiseError(e.error, "close");
}

void Layer::runProgram(const std::string &name) {
  atJournalEnd();
  JournalState &s = js();
  s.outputOpen = false;
  if (s.mode == Mode::Record) {
    Event e = make(Kind::HandOver);
    e.name = name;
    try {
      runRecorded(e, [&] { below().runProgram(name); });
    } catch (const ProgramEnded &) {
      add(e);
      throw;
    }
  }
  const Event &e = take({Kind::HandOver}, "a hand-over to another program");
  checkName(e, name, "hands over to");
  if (e.error != 0) raiseError(e.error, name);
  // A replay starts nothing: the recording of this program ends here.
  closeFilesQuietly();
  s.handedOver = name;
  throw ProgramEnded{0, ""};
}

int Layer::lockForUpdate(const std::string &name, const std::function<void()> &showWaiting) {
  atJournalEnd();
  JournalState &s = js();
  // A replay takes no lock: it writes only to its scratch copy. The wait
  // for one leaves nothing in a recording (file_lock.cpp), so that a
  // replay that does not wait stays in step.
  if (s.mode == Mode::Replay) return -1;
  int fd;
  {
    Pass pass;
    fd = below().lockForUpdate(name, showWaiting);
  }
  if (fd >= 0) ++s.heldLocks;
  return fd;
}

void Layer::unlockUpdate(int fd, const std::string &name) {
  JournalState &s = js();
  {
    Pass pass;
    below().unlockUpdate(fd, name);
  }
  if (fd < 0 || s.heldLocks == 0) return;
  if (--s.heldLocks == 0) flushRecording();
}

}  // namespace console::journal
