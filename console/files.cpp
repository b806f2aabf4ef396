// Line-oriented files, one open at a time, read and written as bytes.
// Output goes to a temporary file beside the target and replaces it only
// when it is complete, so a failure never leaves a truncated file. The
// replacement keeps what writing the file itself would have kept: its
// permission bits, its owner and group where the user may set them, and a
// symbolic link (the file it points to is replaced). Where the directory
// takes no new file but the file is writable, it is written in place and
// put back as it was if the write fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <vector>

#include "console/console.h"
#include "console/file_places.h"
#include "console/journal/journal.h"
#include "console/state.h"

namespace console {
namespace {

int errorFromErrno(int err, bool writing) {
  switch (err) {
    case ENOENT:
      return writing ? ERR_PATH_NOT_FOUND : ERR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
      return ERR_PERMISSION_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ERR_DISK_FULL;
    case EISDIR:
      return ERR_PATH_FILE_ACCESS;
    case ENAMETOOLONG:
      return ERR_BAD_FILE_NAME;
    default:
      return ERR_DEVICE_IO;
  }
}

void requireNoOpenFile(const std::string &name) {
  if (fileIsOpen()) raiseError(ERR_FILE_ALREADY_OPEN, name);
}

void requireInput() {
  if (!state().inputOpen) raiseError(ERR_BAD_FILE_NUMBER, "no input file open");
}

constexpr int MAX_LINK_HOPS = 40;

// The file a name finally stands for, symbolic links followed; a relative
// link is taken from the directory of the link.
std::string followLinks(const std::string &path, const std::string &name) {
  std::string current = path;
  for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> link(PATH_MAX);
    ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
    if (length <= 0) return current;
    std::string to(link.data(), static_cast<std::size_t>(length));
    std::size_t slash = current.rfind('/');
    current = to[0] == '/' || slash == std::string::npos ? to : current.substr(0, slash + 1) + to;
  }
  raiseError(ERR_PATH_FILE_ACCESS, name);
}

bool writeAll(int fd, const std::string &bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Opens the target itself for writing in place, keeping its old contents
// and a second descriptor to put them back with; -1 when it cannot be.
int openInPlace(OutputPlan &plan) {
  int fd = ::open(plan.target.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  std::string old;
  char buffer[8192];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) old.append(buffer, static_cast<std::size_t>(n));
  plan.restoreFd = n < 0 || ::lseek(fd, 0, SEEK_SET) != 0 ? -1 : ::dup(fd);
  if (plan.restoreFd < 0) {
    ::close(fd);
    return -1;
  }
  plan.oldContents = std::move(old);
  plan.inPlace = true;
  return fd;
}

// Undoes an output that is not to be kept: the temporary file goes, a file
// written in place gets its old contents back.
void discardOutput(OutputPlan &plan, const std::string &tempName) {
  if (!plan.inPlace) {
    ::unlink(tempName.c_str());
    return;
  }
  if (writeAll(plan.restoreFd, plan.oldContents)) {
    // When the file cannot be shortened, a tail after the old bytes stays.
    [[maybe_unused]] int shortened = ::ftruncate(plan.restoreFd, static_cast<off_t>(plan.oldContents.size()));
    (void)::fsync(plan.restoreFd);
  }
  ::close(plan.restoreFd);
  plan = OutputPlan{};
}

// The new file takes the old one's owner and group where the user may set
// them (a group alone when only that is allowed), then its permission bits,
// which a change of owner may have cleared.
bool keepModeAndOwner(int fd, const OutputPlan &plan) {
  if (::fchown(fd, plan.owner, plan.group) != 0 && ::fchown(fd, static_cast<uid_t>(-1), plan.group) != 0) {
    // Neither is allowed: the file stays the writer's.
  }
  return ::fchmod(fd, static_cast<mode_t>(plan.mode)) == 0;
}

// False at the end of the data too, so a loop that stops on this must test the size itself.
bool atLineEnd(const std::string &d, std::size_t p) { return p < d.size() && (d[p] == '\r' || d[p] == '\n'); }

// Steps over one line end, be it CR, LF or CR LF. Of "\n\n" only the first byte goes, which leaves
// the empty line in between to be read.
std::size_t skipLineEnd(const std::string &d, std::size_t p) {
  if (p < d.size() && d[p] == '\r') ++p;
  if (p < d.size() && d[p] == '\n') ++p;
  return p;
}

}  // namespace

void setFileRoot(const std::string &directory) { state().fileRoot = directory; }

bool fileIsOpen() { return state().inputOpen || state().output != nullptr; }

void openInput(const std::string &name) {
  // The journal calls back into this function under a Pass; active() is false then, and the work
  // below is done.
  if (journal::active()) return journal::openInput(name);
  requireNoOpenFile(name);
  if (name.empty()) raiseError(ERR_BAD_FILE_NAME, "(empty name)");
  std::string path = pathForReading(name);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) raiseError(errorFromErrno(errno, false), name);
  // Checked before the open, so a directory, device or pipe is refused without being opened.
  if (!S_ISREG(st.st_mode)) raiseError(ERR_PATH_FILE_ACCESS, name);
  if (st.st_size > MAX_INPUT_BYTES) raiseError(ERR_OUT_OF_MEMORY, name);
  std::ifstream in(path, std::ios::binary);
  if (!in) raiseError(errorFromErrno(errno, false), name);
  std::string data;
  char buffer[8192];
  // The last read fails for being short yet still delivers bytes, hence the gcount() test: 10000
  // bytes come as 8192 and then 1808.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    data.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (static_cast<long long>(data.size()) > MAX_INPUT_BYTES)
      raiseError(ERR_OUT_OF_MEMORY, name);  // it grew
  }
  if (in.bad()) raiseError(ERR_DEVICE_IO, name);
  // The state changes only once the whole file is in memory, so an error above leaves no file
  // open.
  ConsoleState &s = state();
  s.inputData = std::move(data);
  s.inputPos = 0;
  s.inputName = name;
  s.inputOpen = true;
}

void openOutput(const std::string &name) {
  if (journal::active()) return journal::openOutput(name);
  requireNoOpenFile(name);
  if (name.empty()) raiseError(ERR_BAD_FILE_NAME, "(empty name)");
  OutputPlan plan;
  plan.target = followLinks(pathForWriting(name), name);
  struct stat st {};
  if (::stat(plan.target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) raiseError(ERR_PATH_FILE_ACCESS, name);
    plan.existed = true;
    plan.mode = st.st_mode & 07777;
    plan.owner = st.st_uid;
    plan.group = st.st_gid;
  }
  std::string temp = plan.target + ".tmp" + std::to_string(::getpid());
  ::unlink(temp.c_str());  // left by an earlier run that was killed
  // Private until it replaces the old file and takes its modes.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, plan.existed ? 0600 : 0666);
  if (fd < 0) {
    int err = errno;
    if (plan.existed && S_ISREG(st.st_mode) && (err == EACCES || err == EPERM)) fd = openInPlace(plan);
    if (fd < 0) raiseError(errorFromErrno(err, true), name);
    temp.clear();
  }
  std::FILE *f = ::fdopen(fd, plan.inPlace ? "r+b" : "wb");
  if (f == nullptr) {
    ::close(fd);
    discardOutput(plan, temp);
    raiseError(ERR_DEVICE_IO, name);
  }
  ConsoleState &s = state();
  s.output = f;
  s.outputName = name;
  s.outputTempName = temp;
  s.outputPlan = std::move(plan);
}

// Skips blanks, takes a quoted or plain field, then consumes the comma or line end behind it. From
// `  "a,b" x, 7` the first call returns `a,b`, dropping what stands between the closing quote and
// the comma, and the second returns `7`. Blanks after a plain field are kept.
std::string readField() {
  requireInput();
  ConsoleState &s = state();
  const std::string &d = s.inputData;
  std::size_t p = s.inputPos;
  while (p < d.size() && (d[p] == ' ' || d[p] == '\t')) ++p;
  if (p >= d.size()) raiseError(ERR_INPUT_PAST_END, s.inputName);
  std::string field;
  if (d[p] == '"') {
    ++p;
    while (p < d.size() && d[p] != '"' && !atLineEnd(d, p)) field += d[p++];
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

// An empty line returns an empty string and the end of the data raises, so callers can tell them
// apart. A last line without a line end is returned like the others.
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

void writeRecord(const std::string &text) {
  if (journal::active()) return journal::writeRecord(text);
  ConsoleState &s = state();
  if (s.output == nullptr) raiseError(ERR_BAD_FILE_NUMBER, "no output file open");
  if (std::fwrite(text.data(), 1, text.size(), s.output) != text.size() || std::fputs("\r\n", s.output) < 0) {
    int err = errno;
    closeFilesQuietly();
    raiseError(errorFromErrno(err, true), s.outputName);
  }
}

void closeFile() {
  if (journal::active()) return journal::closeFile();
  ConsoleState &s = state();
  if (s.inputOpen) {
    s.inputOpen = false;
    s.inputData.clear();
    s.inputPos = 0;
    return;
  }
  if (s.output == nullptr) return;
  std::FILE *f = s.output;
  s.output = nullptr;
  OutputPlan plan = std::move(s.outputPlan);
  s.outputPlan = OutputPlan{};
  int err = 0;
  auto check = [&err](bool ok) {
    if (!ok && err == 0) err = errno != 0 ? errno : EIO;
  };
  errno = 0;
  check(std::fflush(f) == 0);
  const int fd = ::fileno(f);
  if (err == 0 && plan.inPlace) check(::ftruncate(fd, ::ftello(f)) == 0);
  if (err == 0 && !plan.inPlace && plan.existed) check(keepModeAndOwner(fd, plan));
  if (err == 0) check(::fsync(fd) == 0);
  check(std::fclose(f) == 0);
  if (err == 0 && !plan.inPlace) check(std::rename(s.outputTempName.c_str(), plan.target.c_str()) == 0);
  if (err != 0) {
    discardOutput(plan, s.outputTempName);
    raiseError(errorFromErrno(err, true), s.outputName);
  }
  if (plan.inPlace) ::close(plan.restoreFd);
  if (!flushStorage()) raiseError(ERR_DISK_FULL, s.outputName);
}

void closeFilesQuietly() {
  ConsoleState &s = state();
  s.inputOpen = false;
  s.inputData.clear();
  if (s.output != nullptr) {
    std::fclose(s.output);
    s.output = nullptr;
    discardOutput(s.outputPlan, s.outputTempName);
    s.outputPlan = OutputPlan{};
  }
}

}  // namespace console
