// The program's own temporary files (a file being written beside the one it
// replaces, a replay's scratch directory): removed when a signal ends the
// program, and, on a later start, when the process that made them is gone.
#pragma once

#include <functional>
#include <string>

namespace console {

// A name beside path for a temporary of this process: path + kind + PID.
std::string temporaryBeside(const std::string &path, const std::string &kind);

// Remembers a temporary file, or a directory of plain files, until it is
// let go; a signal the program catches removes what is held.
void holdTemporaryFile(const std::string &path);
void holdTemporaryDirectory(const std::string &path);
void letGoTemporary(const std::string &path);

// Removes what is held. Safe inside a signal handler.
void removeHeldTemporaries();

// Catches SIGINT, SIGTERM, SIGHUP and SIGQUIT (unless ignored): removes what
// is held, then the signal takes its default action. A backend that catches
// them itself calls removeHeldTemporaries() from its own handler.
void removeTemporariesOnSignals();

// Removes from directory the temporaries (ownName + kind + PID) of processes
// that no longer run, for the names ownName accepts; only regular files of
// this user. Returns how many went.
int removeStaleTemporaries(const std::string &directory, const std::string &kind,
                           const std::function<bool(const std::string &)> &ownName);

}  // namespace console
