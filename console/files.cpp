// Line-oriented files, one open at a time, read and written as bytes.
// Output goes to a temporary file beside the target and replaces it only
// when it is complete, so a failure never leaves a truncated file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "console/console.h"
#include "console/file_places.h"
#include "console/journal.h"
#include "console/state.h"

namespace console {
namespace {

std::string resolve(const std::string &name) { return pathForWriting(name); }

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

bool atLineEnd(const std::string &d, std::size_t p) { return p < d.size() && (d[p] == '\r' || d[p] == '\n'); }

std::size_t skipLineEnd(const std::string &d, std::size_t p) {
  if (p < d.size() && d[p] == '\r') ++p;
  if (p < d.size() && d[p] == '\n') ++p;
  return p;
}

}  // namespace

void setFileRoot(const std::string &directory) { state().fileRoot = directory; }

bool fileIsOpen() { return state().inputOpen || state().output != nullptr; }

void openInput(const std::string &name) {
  if (journal::active()) return journal::openInput(name);
  requireNoOpenFile(name);
  if (name.empty()) raiseError(ERR_BAD_FILE_NAME, "(empty name)");
  std::string path = pathForReading(name);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) raiseError(errorFromErrno(errno, false), name);
  if (S_ISDIR(st.st_mode)) raiseError(ERR_PATH_FILE_ACCESS, name);
  std::ifstream in(path, std::ios::binary);
  if (!in) raiseError(errorFromErrno(errno, false), name);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) raiseError(ERR_DEVICE_IO, name);
  ConsoleState &s = state();
  s.inputData = buffer.str();
  s.inputPos = 0;
  s.inputName = name;
  s.inputOpen = true;
}

void openOutput(const std::string &name) {
  if (journal::active()) return journal::openOutput(name);
  requireNoOpenFile(name);
  if (name.empty()) raiseError(ERR_BAD_FILE_NAME, "(empty name)");
  std::string path = resolve(name);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) raiseError(ERR_PATH_FILE_ACCESS, name);
  std::string temp = path + ".tmp" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) raiseError(errorFromErrno(errno, true), name);
  std::FILE *f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    ::close(fd);
    ::unlink(temp.c_str());
    raiseError(ERR_DEVICE_IO, name);
  }
  ConsoleState &s = state();
  s.output = f;
  s.outputName = name;
  s.outputTempName = temp;
}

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
  bool ok = std::fflush(f) == 0;
  int err = errno;
  if (ok && ::fsync(::fileno(f)) != 0) {
    ok = false;
    err = errno;
  }
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  std::string target = resolve(s.outputName);
  if (ok && std::rename(s.outputTempName.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(s.outputTempName.c_str());
    raiseError(errorFromErrno(err, true), s.outputName);
  }
}

void closeFilesQuietly() {
  ConsoleState &s = state();
  s.inputOpen = false;
  s.inputData.clear();
  if (s.output != nullptr) {
    std::fclose(s.output);
    s.output = nullptr;
    ::unlink(s.outputTempName.c_str());
  }
}

}  // namespace console
