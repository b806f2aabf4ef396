// The lock lies on the file itself: a save replaces the file by renaming a
// new one over it, so a lock taken on a file that has been replaced in the
// meantime is let go and taken again on the new one. A lock held by
// another program is waited for a few seconds, no longer.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <set>
#include <string>

#include "console/backend.h"
#include "console/console.h"
#include "console/files/file_places.h"
#include "console/live_services.h"
#include "console/state.h"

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

// How long a lock that another program holds is waited for: anyone who
// may read the file may lock it, and hold it for as long as they like.
constexpr double LONGEST_WAIT_SECONDS = 5.0;
constexpr double RETRY_SECONDS = 0.05;
// A lock let go at once shows no notice.
constexpr double NOTICE_AFTER_SECONDS = 0.2;
constexpr double SECONDS_PER_DAY = 86400.0;

// The wait for a lock, on the backend's time: the console's clock, virtual
// in a headless run, but never read through clockSeconds(), so that a
// recording holds nothing of the wait and its replay, which locks nothing,
// stays in step. For the same reason the notice goes again afterwards and
// the screen is as the program left it.
class LockWait {
 public:
  explicit LockWait(const std::function<void()> &showWaiting) : showWaiting_(showWaiting) {}
  ~LockWait() {
    if (!shown_) return;
    state().screen = before_;
    ++state().screenChanges;
    backend().present(state().screen);
  }
  LockWait(const LockWait &) = delete;
  LockWait &operator=(const LockWait &) = delete;

  // Rests a moment before the next try; false once the wait is over.
  bool more() {
    Backend &b = backend();
    if (start_ < 0) start_ = b.now();
    double waited = b.now() - start_;
    if (waited < 0) waited += SECONDS_PER_DAY;  // past midnight
    if (waited >= LONGEST_WAIT_SECONDS) return false;
    if (waited >= NOTICE_AFTER_SECONDS && !shown_ && showWaiting_) {
      shown_ = true;
      before_ = state().screen;
      showWaiting_();
      b.present(state().screen);
    }
    b.idle(RETRY_SECONDS);
    return true;
  }

 private:
  const std::function<void()> &showWaiting_;
  double start_ = -1;
  bool shown_ = false;
  ScreenModel before_;
};

}  // namespace

int LiveServices::lockForUpdate(const std::string &name, const std::function<void()> &showWaiting) {
  if (name.empty()) return -1;
  const std::string path = pathForWriting(name);
  // Storage shared in other ways has its own lock, on a name alone.
  if (const KeptStorage &kept = keptStorage(); kept.lock && keptLocks().insert(path).second) kept.lock(path);
  LockWait wait(showWaiting);
  for (int attempt = 0; attempt < MAX_REPLACED; ++attempt) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 &&
           (errno == EINTR || (errno == EWOULDBLOCK && wait.more()))) {
    }
    if (rc == 0 && sameFile(fd, path)) return fd;
    ::close(fd);
    if (rc != 0) return -1;
  }
  return -1;
}

FileUpdateLock::FileUpdateLock(const std::string &name) : FileUpdateLock(name, nullptr) {}

FileUpdateLock::FileUpdateLock(const std::string &name, const std::function<void()> &showWaiting)
    : fd_(services().lockForUpdate(name, showWaiting)), path_(name.empty() ? "" : pathForWriting(name)) {}

void LiveServices::unlockUpdate(int fd, const std::string &path) {
  if (fd >= 0) ::close(fd);
  if (keptLocks().erase(path) != 0) {
    if (const KeptStorage &kept = keptStorage(); kept.unlock) kept.unlock(path);
  }
}

FileUpdateLock::~FileUpdateLock() { services().unlockUpdate(fd_, path_); }

}  // namespace console
