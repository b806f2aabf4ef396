// Line-oriented files, one open at a time, read and written as bytes. An
// output is kept in memory and written whole on close (file_replace.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/files/file_places.h"
#include "console/files/file_replace.h"
#include "console/live_services.h"
#include "console/state.h"

namespace console {
namespace {

void requireNoOpenFile(const std::string &name) {
  if (fileIsOpen()) raiseError(ERR_FILE_ALREADY_OPEN, name);
}

void requireInput() {
  if (!state().inputOpen) raiseError(ERR_BAD_FILE_NUMBER, "no input file open");
}

bool atLineEnd(const std::string &d, std::size_t p) { return p < d.size() && (d[p] == '\r' || d[p] == '\n'); }

// Takes "\r\n", a lone "\r" or a lone "\n" as one line end. Of "\n\n" only the first goes, so an
// empty line still counts as a line.
std::size_t skipLineEnd(const std::string &d, std::size_t p) {
  if (p < d.size() && d[p] == '\r') ++p;
  if (p < d.size() && d[p] == '\n') ++p;
  return p;
}

// The bytes of a plain file of no more than MAX_INPUT_BYTES, or the console
// error. The file is looked at as opened, not before: another program may
// swap a pipe in for it at any moment, which is then refused, never waited
// on.
int readWhole(const std::string &path, std::string &data) {
  // O_NONBLOCK lets the open of a pipe without a writer return at once; O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errorFromErrno(errno, false);
  struct stat st {};
  int err = 0;
  // The kind is checked before the size, which only tells the length of a regular file. The last
  // branch clears O_NONBLOCK again before the reads.
  if (::fstat(fd, &st) != 0) {
    err = errorFromErrno(errno, false);
  } else if (!S_ISREG(st.st_mode)) {
    err = ERR_PATH_FILE_ACCESS;
  } else if (st.st_size > MAX_INPUT_BYTES) {
    err = ERR_OUT_OF_MEMORY;
  } else if (::fcntl(fd, F_SETFL, 0) != 0) {
    err = ERR_DEVICE_IO;
  }
  char buffer[8192];
  while (err == 0) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = ERR_DEVICE_IO;
    if (n <= 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
    // Exactly MAX_INPUT_BYTES still passes. One byte more sets err, which ends the loop.
    if (static_cast<long long>(data.size()) > MAX_INPUT_BYTES) err = ERR_OUT_OF_MEMORY;  // it grew
  }
  ::close(fd);
  return err;
}

}  // namespace

void setFileRoot(const std::string &directory) { state().fileRoot = directory; }

bool fileIsOpen() { return state().inputOpen || state().outputOpen; }

void openInput(const std::string &name) { services().openInput(name); }

// The state changes only after the whole file has been read, so a failed open leaves no input
// open. Later reads come from memory and do not see changes on disk.
void LiveServices::openInput(const std::string &name) {
  requireNoOpenFile(name);
  if (name.empty()) raiseError(ERR_BAD_FILE_NAME, "(empty name)");
  // Another program may have kept a newer copy since this one last looked.
  if (const KeptStorage &kept = keptStorage(); kept.refresh) kept.refresh(pathForWriting(name));
  // Chosen after the refresh, which may have brought in a player's copy that now hides the shipped
  // one.
  std::string path = pathForReading(name);
  std::string data;
  if (int err = readWhole(path, data); err != 0) raiseError(err, name);
  ConsoleState &s = state();
  s.inputData = std::move(data);
  s.inputPos = 0;
  s.inputName = name;
  s.inputOpen = true;
}

void openOutput(const std::string &name) { services().openOutput(name); }

void LiveServices::openOutput(const std::string &name) {
  requireNoOpenFile(name);
  if (name.empty()) raiseError(ERR_BAD_FILE_NAME, "(empty name)");
  ConsoleState &s = state();
  // Raises before outputOpen is set, so a failed open leaves nothing to close. On success the plan
  // holds a descriptor until the output is closed or dropped.
  s.outputPlan = planOutput(pathForWriting(name), name);
  s.outputOpen = true;
  s.outputName = name;
  s.outputBytes.clear();
}

std::string readField() {
  requireInput();
  ConsoleState &s = state();
  const std::string &d = s.inputData;
  std::size_t p = s.inputPos;
  while (p < d.size() && (d[p] == ' ' || d[p] == '\t')) ++p;
  // Raised with inputPos untouched, also when only blanks are left.
  if (p >= d.size()) raiseError(ERR_INPUT_PAST_END, s.inputName);
  std::string field;
  if (d[p] == '"') {
    ++p;
    while (p < d.size() && d[p] != '"' && !atLineEnd(d, p)) field += d[p++];
    // A quote left open ends at the line end, so it cannot swallow the next line.
    if (p < d.size() && d[p] == '"') ++p;
    while (p < d.size() && d[p] != ',' && !atLineEnd(d, p)) ++p;
  } else {
    while (p < d.size() && d[p] != ',' && !atLineEnd(d, p)) field += d[p++];
  }
  if (p < d.size() && d[p] == ',') {
    ++p;
  } else {
    p = skipLineEnd(d, p);
  }
  s.inputPos = p;
  return field;
}

// Shares inputPos with readField: after one field of "1,2,3" it returns "2,3". A last line without
// a line end is still returned, and a line end closing the file adds no empty line.
std::string readLine() {
  requireInput();
  ConsoleState &s = state();
  const std::string &d = s.inputData;
  std::size_t p = s.inputPos;
  if (p >= d.size()) raiseError(ERR_INPUT_PAST_END, s.inputName);
  std::string line;
  while (p < d.size() && !atLineEnd(d, p)) line += d[p++];
  s.inputPos = skipLineEnd(d, p);
  return line;
}

void writeRecord(const std::string &text) { services().writeRecord(text); }

// Only memory grows here, so a full disk shows up in closeFile.
void LiveServices::writeRecord(const std::string &text) {
  ConsoleState &s = state();
  if (!s.outputOpen) raiseError(ERR_BAD_FILE_NUMBER, "no output file open");
  s.outputBytes += text;
  s.outputBytes += "\r\n";
}

void closeFile() { services().closeFile(); }

void LiveServices::closeFile() {
  ConsoleState &s = state();
  if (s.inputOpen) {
    s.inputOpen = false;
    s.inputData.clear();
    s.inputPos = 0;
    return;
  }
  if (!s.outputOpen) return;
  // Cleared before finishOutput, which may raise: after a failed close no file counts as open and
  // the next one can be opened.
  s.outputOpen = false;
  OutputPlan plan = std::move(s.outputPlan);
  s.outputPlan = OutputPlan{};
  std::string bytes = std::move(s.outputBytes);
  s.outputBytes.clear();
  // Copied first because finishOutput spends the plan. This is the path with links followed, the
  // one actually replaced.
  std::string target = plan.target;
  finishOutput(plan, bytes, s.outputName);
  // Runs once the new file is in place, so a refusal raises although the file at target already
  // holds the new bytes.
  if (const KeptStorage &kept = keptStorage(); kept.keep && !kept.keep(target))
    raiseError(ERR_DISK_FULL, s.outputName);
}

// Drops an unfinished output instead of saving it, so the old file stays. inputPos may keep its
// value, since openInput sets it to zero.
void closeFilesQuietly() {
  ConsoleState &s = state();
  s.inputOpen = false;
  s.inputData.clear();
  if (s.outputOpen) {
    s.outputOpen = false;
    abandonOutput(s.outputPlan);
    s.outputPlan = OutputPlan{};
    s.outputBytes.clear();
  }
}

}  // namespace console
