// Kills a piece of a test at each point where it changes a file: the body
// runs in a traced child that gets SIGKILL on entering its n-th system call
// that writes, cuts, renames, removes or syncs a file.
#pragma once

#include <functional>
#include <string>

namespace twf::test {

enum class KillOutcome { Killed, Finished, CannotTrace };

// prepare runs in the child before tracing starts (e.g. to drop rights);
// body is what is killed. where tells the system call that was entered.
KillOutcome runKilledAtFileChange(int n, const std::function<void()> &prepare,
                                  const std::function<void()> &body, std::string &where);

}  // namespace twf::test
