// Keeps what libraries print on stderr while they start up off the screen:
// audio and display libraries report missing hardware there, and nothing
// they say is for the player.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace console {

class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved_ = dup(STDERR_FILENO);
    if (saved_ >= 0) dup2(null, STDERR_FILENO);
    close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr &) = delete;
  QuietStderr &operator=(const QuietStderr &) = delete;

 private:
  int saved_ = -1;
};

}  // namespace console
