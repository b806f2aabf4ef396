/*
 * Runs a test body in a forked child that first gives up rights, so the test process keeps its
 * own. The child sends the body's result, or a text for a refusal or exception, through a pipe.
 * The parent reads that to the end, reaps the child and adds a note if it ended badly.
 */
#include "tests/support/file_modes.h"

#include <grp.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>

namespace twf::test {
namespace {

bool dropFileOverrides() {
  if (::geteuid() != 0) return true;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 of the capability interface passes 64 bits as two 32-bit halves, hence the two
  // elements and the division by 32 below.
  __user_cap_data_struct data[2] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
    data[capability / 32].effective &= ~(1u << (capability % 32));
    // Clearing the permitted bit as well keeps the child from raising the capability again, and
    // the effective set may not exceed the permitted one.
    data[capability / 32].permitted &= ~(1u << (capability % 32));
  }
  return ::syscall(SYS_capset, &header, data) == 0;
}

bool becomeUser(unsigned uid) {
  // The user id must change last: once it is given up, the process may no longer set its groups.
  return ::geteuid() == 0 && ::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0;
}

// Turns exceptions into text, so that none unwinds out of the child into its copy of the test
// runner.
std::string runBody(const std::function<bool()> &prepare, const std::string &refusal,
                    const std::function<std::string()> &body) {
  if (!prepare()) return refusal;
  try {
    return body();
  } catch (const std::exception &e) {
    return std::string("ended with ") + e.what();
  } catch (...) {
    return "ended with an exception";
  }
}

std::string inChild(const std::function<bool()> &prepare, const std::string &refusal,
                    const std::function<std::string()> &body) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  pid_t child = ::fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    ::close(fds[0]);
    std::string result = runBody(prepare, refusal, body);
    std::size_t done = 0;
    // A pipe may take only part of a long result at once, so the rest is offered again.
    while (done < result.size()) {
      ssize_t n = ::write(fds[1], result.data() + done, result.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  // Read before waiting: a child with more output than the pipe holds would block in write and
  // never exit. The read loop ends when the child's writing end closes, the parent's own copy
  // being closed already.
  std::string result;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    result += " (the child died: status " + std::to_string(status) + ")";
  return result;
}

}  // namespace

std::string inChildObeyingFileModes(const std::function<std::string()> &body) {
  return inChild(dropFileOverrides, MODES_CANNOT_BIND, body);
}

std::string inChildAsUser(unsigned uid, const std::function<std::string()> &body) {
  if (::geteuid() != 0) return NOT_SUPER_USER;
  return inChild([uid] { return becomeUser(uid); }, NOT_SUPER_USER, body);
}

void expectSame(std::string &problems, const std::string &what, const std::string &actual,
                const std::string &wanted) {
  // Adds to what is there, so one string can collect several comparisons and stays empty if all
  // match.
  if (actual != wanted) problems += what + ": got \"" + actual + "\", wanted \"" + wanted + "\"; ";
}

}  // namespace twf::test
