// The lock lies on the file itself: a save replaces the file by renaming a
// new one over it, so a lock taken on a file that has been replaced in the
// meantime is let go and taken again on the new one.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "console/console.h"
#include "console/files/file_places.h"
#include "console/live_services.h"

namespace console {
namespace {

constexpr int MAX_REPLACED = 100;

bool sameFile(int fd, const std::string &path) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// The paths locked in kept storage, let go when their update ends.
std::set<std::string> &keptLocks() {
  static std::set<std::string> paths;
  return paths;
}

}  // namespace

int LiveServices::lockForUpdate(const std::string &name) {
  if (name.empty()) return -1;
  const std::string path = pathForWriting(name);
  // Storage shared in other ways has its own lock, on a name alone.
  if (const KeptStorage &kept = keptStorage(); kept.lock && keptLocks().insert(path).second) kept.lock(path);
  for (int attempt = 0; attempt < MAX_REPLACED; ++attempt) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    int rc;
    while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (rc == 0 && sameFile(fd, path)) return fd;
    ::close(fd);
    if (rc != 0) return -1;
  }
  return -1;
}

FileUpdateLock::FileUpdateLock(const std::string &name)
    : fd_(services().lockForUpdate(name)), path_(name.empty() ? "" : pathForWriting(name)) {}

FileUpdateLock::~FileUpdateLock() {
  if (fd_ >= 0) ::close(fd_);
  if (keptLocks().erase(path_) != 0) {
    if (const KeptStorage &kept = keptStorage(); kept.unlock) kept.unlock(path_);
  }
}

}  // namespace console
