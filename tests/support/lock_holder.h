// Another process that holds an exclusive lock (flock) on a file or a
// directory for as long as this object lives: a program that runs, or a
// user who keeps a lock for ever.
#pragma once

#include <sys/types.h>

#include <string>

namespace twf::test {

class LockHolder {
 public:
  // The process takes on the user uid first when one is given (the
  // super-user only). held() says whether the lock was taken.
  explicit LockHolder(const std::string &path, int uid = -1);
  ~LockHolder();
  LockHolder(const LockHolder &) = delete;
  LockHolder &operator=(const LockHolder &) = delete;
  bool held() const { return held_; }

 private:
  pid_t child_ = -1;
  int end_ = -1;  // closed or written to let go
  bool held_ = false;
};

}  // namespace twf::test
