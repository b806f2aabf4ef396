// Temporaries named with letters nobody can foresee, and told dead or alive
// by a lock their maker holds on them: a lock goes with its maker's last
// descriptor however the maker ends, and it is the same lock in every pid
// namespace, where a pid is not.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>

#include "console/files/temporaries.h"

namespace console {
namespace {

constexpr int NAME_LETTERS = 12;
// Names of other lengths are those of earlier versions (a pid, or the six
// letters of mkdtemp), whose leftovers go too.
constexpr std::size_t MOST_LETTERS = 16;
constexpr int MOST_TRIES = 100;
const std::string LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::uint64_t randomBits() {
  try {
    static std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  } catch (...) {
    // No source of randomness: a generator seeded with what differs.
    static std::mt19937_64 generator(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<std::uint64_t>(::getpid()) << 40));
    return generator();
  }
}

std::string unforeseeableLetters() {
  std::string letters;
  for (int i = 0; i < NAME_LETTERS; ++i) letters += LETTERS[randomBits() % LETTERS.size()];
  return letters;
}

bool takenLetters(const std::string &letters) {
  return !letters.empty() && letters.size() <= MOST_LETTERS &&
         letters.find_first_not_of(LETTERS) == std::string::npos;
}

bool sameInode(const struct stat &a, const struct stat &b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Locked, and still what the name stands for: a cleanup may have taken a
// new temporary for a dead program's between its making and its locking,
// and removed it. A system without these locks leaves it unlocked.
bool lockedAsMade(int fd, const std::string &path) {
  int rc;
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0 && errno == EWOULDBLOCK) return false;
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && open.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
         sameInode(open, named);
}

void emptyDirectory(int fd) {
  int listed = ::dup(fd);
  DIR *dir = listed < 0 ? nullptr : ::fdopendir(listed);
  if (dir == nullptr) {
    if (listed >= 0) ::close(listed);
    return;
  }
  while (const dirent *entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") ::unlinkat(fd, name.c_str(), 0);
  }
  ::closedir(dir);
}

// Removes the entry of dirFd when it is this user's plain file (or
// directory), not a link, and nobody holds its lock.
bool removeIfDead(int dirFd, const std::string &name, bool directory) {
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (directory ? O_DIRECTORY : 0);
  int fd = ::openat(dirFd, name.c_str(), O_RDONLY | flags);
  // A file kept from its own maker's reading (the modes of a write-only file).
  if (fd < 0 && errno == EACCES && !directory) fd = ::openat(dirFd, name.c_str(), O_WRONLY | flags);
  if (fd < 0) return false;
  struct stat open {
  }, named{};
  bool kind = ::fstat(fd, &open) == 0 && (directory ? S_ISDIR(open.st_mode) : S_ISREG(open.st_mode));
  bool dead = kind && open.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
              ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameInode(open, named);
  if (dead && directory) emptyDirectory(fd);
  bool removed = dead && ::unlinkat(dirFd, name.c_str(), directory ? AT_REMOVEDIR : 0) == 0;
  ::close(fd);
  return removed;
}

}  // namespace

int createTemporaryFile(const std::string &path, const std::string &kind, unsigned mode, std::string &name) {
  for (int attempt = 0; attempt < MOST_TRIES; ++attempt) {
    const std::string candidate = path + kind + unforeseeableLetters();
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    static_cast<mode_t>(mode));
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    if (lockedAsMade(fd, candidate)) {
      name = candidate;
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

int createTemporaryDirectory(const std::string &parent, const std::string &prefix, std::string &path) {
  for (int attempt = 0; attempt < MOST_TRIES; ++attempt) {
    const std::string candidate = parent + "/" + prefix + unforeseeableLetters();
    if (::mkdir(candidate.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    int fd = ::open(candidate.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && lockedAsMade(fd, candidate)) {
      path = candidate;
      return fd;
    }
    if (fd >= 0) ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

int removeStaleTemporaries(const std::string &directory, const std::string &kind,
                           const std::function<bool(const std::string &)> &ownName) {
  DIR *dir = ::opendir(directory.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const dirent *entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    std::size_t at = name.rfind(kind);
    if (at == std::string::npos || at == 0 || !takenLetters(name.substr(at + kind.size()))) continue;
    if (ownName(name.substr(0, at)) && removeIfDead(::dirfd(dir), name, false)) ++removed;
  }
  ::closedir(dir);
  return removed;
}

int removeStaleTemporaryDirectories(const std::string &parent, const std::string &prefix) {
  DIR *dir = ::opendir(parent.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const dirent *entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(prefix, 0) != 0 || !takenLetters(name.substr(prefix.size()))) continue;
    if (removeIfDead(::dirfd(dir), name, true)) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace console
