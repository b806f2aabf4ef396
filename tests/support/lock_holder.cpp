/*
 * Forks a child that takes the lock and reports it over one pipe, then blocks reading a second
 * pipe until the destructor writes to it and closes it, and reaps the child.
 */
#include "tests/support/lock_holder.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace twf::test {

LockHolder::LockHolder(const std::string &path, int uid) {
  int locked[2], end[2];
  if (::pipe(locked) != 0) return;
  if (::pipe(end) != 0) {
    ::close(locked[0]);
    ::close(locked[1]);
    return;
  }
  child_ = ::fork();
  if (child_ == 0) {
    ::close(locked[0]);
    ::close(end[1]);
    // Groups and gid change first: after setuid the process has lost the right to change them.
    if (uid >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(uid)) != 0 ||
                     ::setuid(static_cast<uid_t>(uid)) != 0))
      ::_exit(1);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(locked[1], "l", 1) != 1) ::_exit(1);
    char byte = 0;
    ::_exit(::read(end[0], &byte, 1) < 0 ? 1 : 0);
  }
  ::close(locked[1]);
  ::close(end[0]);
  end_ = end[1];
  char byte = 0;
  // A child that fails exits without writing, which closes the pipe's last write end, so read
  // returns 0 and held_ is false.
  held_ = child_ > 0 && ::read(locked[0], &byte, 1) == 1;
  ::close(locked[0]);
}

LockHolder::~LockHolder() {
  if (end_ >= 0) {
    if (::write(end_, "e", 1) != 1) {
      // The holder has gone already; closing lets it go all the same.
    }
    ::close(end_);
  }
  if (child_ > 0) ::waitpid(child_, nullptr, 0);
}

}  // namespace twf::test
