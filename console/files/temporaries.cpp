#include "console/files/temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

namespace console {
namespace {

// Fixed storage only: the signal handler reads it as it stands.
enum SlotKind : int { FREE = 0, FILE_SLOT = 1, DIRECTORY_SLOT = 2 };
constexpr int SLOTS = 4;

struct Slot {
  char path[PATH_MAX] = {};
  volatile std::sig_atomic_t kind = FREE;
};

Slot held[SLOTS];

void hold(const std::string &path, SlotKind kind) {
  if (path.size() >= PATH_MAX) return;
  for (Slot &slot : held) {
    if (slot.kind != FREE) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.kind = kind;
    return;
  }
}

// A directory of plain files, emptied and removed with system calls alone
// (where the system lets them be listed so; elsewhere only an empty one).
void removeDirectory(const char *path) {
#if defined(__linux__)
  int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    alignas(8) char buffer[4096];
    for (;;) {
      long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        // struct linux_dirent64: inode, offset, record length, type, name.
        unsigned short length = 0;
        std::memcpy(&length, buffer + at + 16, sizeof length);
        const char *name = buffer + at + 19;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) ::unlinkat(fd, name, 0);
        at += length;
      }
    }
    ::close(fd);
  }
#endif
  ::rmdir(path);
}

constexpr int CAUGHT[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void onSignal(int signalNumber) {
  int saved = errno;
  removeHeldTemporaries();
  errno = saved;
  // SA_RESETHAND has put the default action back; SA_NODEFER lets it act now.
  ::raise(signalNumber);
}

}  // namespace

void holdTemporaryFile(const std::string &path) { hold(path, FILE_SLOT); }
void holdTemporaryDirectory(const std::string &path) { hold(path, DIRECTORY_SLOT); }

void letGoTemporary(const std::string &path) {
  for (Slot &slot : held) {
    if (slot.kind != FREE && path == slot.path) slot.kind = FREE;
  }
}

void removeHeldTemporaries() {
  for (Slot &slot : held) {
    std::sig_atomic_t kind = slot.kind;
    if (kind == FILE_SLOT) ::unlink(slot.path);
    if (kind == DIRECTORY_SLOT) removeDirectory(slot.path);
    slot.kind = FREE;
  }
}

void removeTemporariesOnSignals() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int signalNumber : CAUGHT) {
    struct sigaction previous {};
    ::sigaction(signalNumber, nullptr, &previous);
    // A signal the user chose to ignore (nohup, a background job) stays ignored.
    if (previous.sa_handler == SIG_IGN || previous.sa_handler == onSignal) continue;
    ::sigaction(signalNumber, &action, nullptr);
  }
}

}  // namespace console
