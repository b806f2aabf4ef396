#include "apps/run_journals.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

#include "console/journal/journal_format.h"

namespace twf {
namespace {

const std::string PREFIX = "journal-";
const std::string SUFFIX = ".twfr";
constexpr std::size_t RANDOM_PART = 6;  // as mkstemps makes it
// Longest journal read: the longest a recording may be.
constexpr long long MAX_JOURNAL_BYTES = 64LL * 1024 * 1024;

bool journalName(const std::string &name) {
  return name.size() == PREFIX.size() + RANDOM_PART + SUFFIX.size() && name.rfind(PREFIX, 0) == 0 &&
         name.compare(name.size() - SUFFIX.size(), SUFFIX.size(), SUFFIX) == 0;
}

bool readAll(int fd, std::string &text) {
  char buffer[65536];
  off_t at = 0;
  for (;;) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
    if (static_cast<long long>(text.size()) > MAX_JOURNAL_BYTES) return false;
  }
}

// The journal at path when no process holds it: locked, read up to its
// last line end, with its program. The newest is told by mtime.
bool takeIfCutOff(const std::string &path, RunJournal &found, struct timespec *mtime) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat open {
  }, named{};
  bool ok = ::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && open.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  // Still the file of that name once locked: not removed or replaced by
  // the run that ended meanwhile.
  ok = ok && ::stat(path.c_str(), &named) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
  std::string text;
  ok = ok && readAll(fd, text);
  std::size_t lineEnd = text.rfind('\n');
  console::journal::Header header;
  std::string message;
  std::size_t bodyAt = 0;
  // A journal without its first line is one being made: left alone.
  ok = ok && lineEnd != std::string::npos && console::journal::readHeaderLine(text, header, message, bodyAt);
  if (!ok) {
    ::close(fd);
    return false;
  }
  text.resize(lineEnd + 1);
  found.path = path;
  found.fd = fd;
  found.text = std::move(text);
  found.program = header.program;
  if (mtime != nullptr) *mtime = open.st_mtim;
  return true;
}

bool newer(const struct timespec &a, const struct timespec &b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

bool newRunJournal(const std::string &directory, RunJournal &journal) {
  std::string path = directory + "/" + PREFIX + std::string(RANDOM_PART, 'X') + SUFFIX;
  int fd = ::mkostemps(path.data(), static_cast<int>(SUFFIX.size()), O_CLOEXEC);
  if (fd < 0) return false;
  // A program looking for cut-off runs may hold it for a moment: it finds
  // no first line and lets go.
  int rc;
  while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    ::unlink(path.c_str());
    ::close(fd);
    return false;
  }
  journal = RunJournal{path, fd, "", ""};
  return true;
}

bool findCutOffRun(const std::string &directory, RunJournal &found) {
  DIR *dir = ::opendir(directory.c_str());
  if (dir == nullptr) return false;
  std::vector<std::string> names;
  while (const dirent *entry = ::readdir(dir)) {
    if (journalName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  bool any = false;
  struct timespec newest {};
  for (const std::string &name : names) {
    RunJournal candidate;
    struct timespec mtime {};
    if (!takeIfCutOff(directory + "/" + name, candidate, &mtime)) continue;
    if (any && !newer(mtime, newest)) {
      releaseRunJournal(candidate);
      continue;
    }
    if (any) releaseRunJournal(found);
    found = std::move(candidate);
    newest = mtime;
    any = true;
  }
  return any;
}

bool takeCutOffRun(const std::string &path, RunJournal &found) {
  std::size_t slash = path.find_last_of('/');
  return journalName(slash == std::string::npos ? path : path.substr(slash + 1)) &&
         takeIfCutOff(path, found, nullptr);
}

void releaseRunJournal(RunJournal &journal) {
  if (journal.fd >= 0) ::close(journal.fd);
  journal.fd = -1;
}

void removeRunJournal(const RunJournal &journal) {
  if (!journal.path.empty()) ::unlink(journal.path.c_str());
}

bool keepAsCutOffRun(const RunJournal &journal, const std::string &directory) {
  return ::rename(journal.path.c_str(), (directory + "/" + KEPT_CUT_OFF_RUN).c_str()) == 0;
}

}  // namespace twf
