#include "console/files/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "console/console.h"
#include "console/files/temporaries.h"

namespace console {
namespace {

constexpr int MAX_LINK_HOPS = 40;

std::string directoryOf(const std::string &path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The kernel's rule for links in shared directories (fs.protected_symlinks):
// in a sticky, world-writable directory only a link of the user's own or of
// the directory's owner is followed, so that nobody else can send a save to
// a file of the user's choosing.
bool mayFollow(const std::string &link, const struct stat &linkStat) {
  struct stat dir {};
  if (::stat(directoryOf(link).c_str(), &dir) != 0) return false;
  bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return !shared || linkStat.st_uid == ::geteuid() || linkStat.st_uid == dir.st_uid;
}

// The file a name finally stands for, symbolic links followed; a relative
// link is taken from the directory of the link.
std::string followLinks(const std::string &path, const std::string &name) {
  std::string current = path;
  for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    if (!mayFollow(current, st)) raiseError(ERR_PERMISSION_DENIED, name);
    std::vector<char> link(PATH_MAX);
    ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
    if (length <= 0) return current;
    std::string to(link.data(), static_cast<std::size_t>(length));
    std::size_t slash = current.rfind('/');
    current = to[0] == '/' || slash == std::string::npos ? to : current.substr(0, slash + 1) + to;
  }
  raiseError(ERR_PATH_FILE_ACCESS, name);
}

int errnoOr(int fallback) { return errno != 0 ? errno : fallback; }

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

// The old contents, to put back on a failure: no larger than any file a
// program reads (ENOMEM beyond, with nothing read into memory but that).
int readOld(int fd, std::string &bytes) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errnoOr(EIO);
  if (st.st_size > MAX_INPUT_BYTES) return ENOMEM;
  char buffer[8192];
  for (off_t at = 0;;) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errnoOr(EIO);
    if (n == 0) return 0;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (static_cast<long long>(bytes.size()) > MAX_INPUT_BYTES) return ENOMEM;  // it grew
    at += n;
  }
}

// Over the file itself: the new bytes first, in one write where the system
// allows, then the file is cut to their length. A stop in between leaves
// the whole new text followed by the old one's tail; a failure puts the old
// contents back. Returns 0 or the errno.
int writeInPlace(int fd, const std::string &bytes) {
  std::string old;
  errno = 0;
  if (int err = readOld(fd, old); err != 0) return err;
  errno = 0;
  if (writeAll(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0)
    return 0;
  int err = errnoOr(EIO);
  if (writeAll(fd, old) && ::ftruncate(fd, static_cast<off_t>(old.size())) == 0) (void)::fsync(fd);
  return err;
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

// The target itself, opened for writing in place; never through a link
// (links were followed, and checked, above), and only while it is a plain
// file: a pipe put in its place meanwhile is neither waited on nor written.
int openTarget(const OutputPlan &plan) {
  int fd = ::open(plan.target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

// A file the user may not write is not replaced behind its back, though
// the directory would take the new one: the save is refused as opening
// the file for writing would refuse it.
void requireWritable(const OutputPlan &plan, const std::string &name) {
  int fd = ::open(plan.target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) raiseError(errorFromErrno(errno, true), name);
  ::close(fd);
}

void dropTemporary(OutputPlan &plan) {
  if (plan.temp.empty()) return;
  ::unlink(plan.temp.c_str());
  letGoTemporary(plan.temp);
  plan.temp.clear();
}

}  // namespace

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
    case ELOOP:
      return ERR_PATH_FILE_ACCESS;
    case ENAMETOOLONG:
      return ERR_BAD_FILE_NAME;
    case ENOMEM:
      return ERR_OUT_OF_MEMORY;
    default:
      return ERR_DEVICE_IO;
  }
}

OutputPlan planOutput(const std::string &path, const std::string &name) {
  OutputPlan plan;
  plan.target = followLinks(path, name);
  struct stat st {};
  if (::stat(plan.target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) raiseError(ERR_PATH_FILE_ACCESS, name);
    plan.existed = true;
    plan.regular = S_ISREG(st.st_mode);
    plan.mode = st.st_mode & 07777;
    plan.owner = st.st_uid;
    plan.group = st.st_gid;
  }
  if (plan.regular) requireWritable(plan, name);
  // Private until it replaces the old file and takes its modes.
  plan.fd = createTemporaryFile(plan.target, ".tmp", plan.existed ? 0600 : 0666, plan.temp);
  if (plan.fd >= 0) {
    holdTemporaryFile(plan.temp);
    return plan;
  }
  int err = errno;
  plan.temp.clear();
  if (plan.regular && (err == EACCES || err == EPERM)) {
    plan.fd = openTarget(plan);
    if (plan.fd < 0) err = errno;
  }
  if (plan.fd < 0) raiseError(errorFromErrno(err, true), name);
  return plan;
}

void finishOutput(OutputPlan &plan, const std::string &bytes, const std::string &name) {
  const int fd = plan.fd;
  plan.fd = -1;
  int err = 0;
  if (plan.temp.empty()) {
    err = writeInPlace(fd, bytes);
    ::close(fd);
  } else {
    errno = 0;
    bool ok = writeAll(fd, bytes) && (!plan.existed || keepModeAndOwner(fd, plan)) && ::fsync(fd) == 0;
    if (!ok) err = errnoOr(EIO);
    // Renamed while still open, so that its lock shows to the end that its
    // maker runs (a start-up's cleanup removes unlocked temporaries).
    if (err == 0 && ::rename(plan.temp.c_str(), plan.target.c_str()) == 0) {
      letGoTemporary(plan.temp);
      plan.temp.clear();
      ::close(fd);
      return;
    }
    if (err == 0) err = errno;
    dropTemporary(plan);
    ::close(fd);
    // A shared sticky directory lets nobody but the owner replace a file
    // that others may still write.
    if ((err == EPERM || err == EACCES) && plan.regular) {
      int target = openTarget(plan);
      if (target >= 0) {
        err = writeInPlace(target, bytes);
        ::close(target);
      }
    }
  }
  if (err != 0) raiseError(errorFromErrno(err, true), name);
}

void abandonOutput(OutputPlan &plan) {
  dropTemporary(plan);
  if (plan.fd >= 0) ::close(plan.fd);
  plan.fd = -1;
}

}  // namespace console
