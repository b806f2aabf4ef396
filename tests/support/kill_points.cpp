/*
 * Forks a child that asks to be traced and stops itself, then steps it from one system call stop
 * to the next. The parent counts entries into the listed calls and kills the child at the n-th. A
 * caller can raise n from 1 until the outcome is Finished, to cover each such point of the body.
 */
#include "tests/support/kill_points.h"

#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <map>

namespace twf::test {
namespace {

#if defined(__x86_64__)
// Only calls listed here advance the count; the names are what the caller gets in where.
const std::map<long, const char *> FILE_CHANGES = {
    {SYS_write, "write"},         {SYS_pwrite64, "pwrite64"}, {SYS_writev, "writev"},
    {SYS_ftruncate, "ftruncate"}, {SYS_fsync, "fsync"},       {SYS_fdatasync, "fdatasync"},
    {SYS_rename, "rename"},       {SYS_renameat, "renameat"}, {SYS_renameat2, "renameat2"},
    {SYS_unlink, "unlink"},       {SYS_unlinkat, "unlinkat"}, {SYS_fchmod, "fchmod"},
    {SYS_fchown, "fchown"},
};

long syscallEntered(pid_t child) {
  user_regs_struct regs{};
  if (::ptrace(PTRACE_GETREGS, child, nullptr, &regs) != 0) return -1;
  // On entry the kernel has already overwritten rax, while orig_rax still holds the call's number.
  return static_cast<long>(regs.orig_rax);
}
#endif

}  // namespace

KillOutcome runKilledAtFileChange(int n, const std::function<void()> &prepare,
                                  const std::function<void()> &body, std::string &where) {
#if !defined(__x86_64__)
  (void)n, (void)prepare, (void)body, (void)where;
  return KillOutcome::CannotTrace;
#else
  pid_t child = ::fork();
  if (child < 0) return KillOutcome::CannotTrace;
  if (child == 0) {
    try {
      prepare();
      // Exit status 3 is kept for failed tracing; an exception leaves with 2.
      if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(3);
      ::raise(SIGSTOP);
      body();
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  int status = 0;
  // The child must be seen in its SIGSTOP first. If prepare threw or tracing was refused, it has
  // exited instead and there is nothing to trace.
  if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return KillOutcome::CannotTrace;
  }
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int seen = 0;
  // The kernel reports the entry to and the return from a call as the same kind of stop, so the
  // two are told apart by alternation.
  bool entering = true;
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr) != 0) break;
    if (::waitpid(child, &status, 0) != child) break;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      // Finished also covers a body that ended with an exception or by a signal of its own.
      return WIFEXITED(status) && WEXITSTATUS(status) == 3 ? KillOutcome::CannotTrace : KillOutcome::Finished;
    }
    // Other stops must not flip entering, or entries and returns would be confused from then on.
    if (!WIFSTOPPED(status) || WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
    bool entry = entering;
    entering = !entering;
    if (!entry) continue;
    auto found = FILE_CHANGES.find(syscallEntered(child));
    // seen grows only for listed calls: with n = 3 and the calls write, read, fsync, rename, the
    // child is killed on entering rename.
    if (found == FILE_CHANGES.end() || ++seen < n) continue;
    where = found->second;
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return KillOutcome::Killed;
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return KillOutcome::CannotTrace;
#endif
}

}  // namespace twf::test
