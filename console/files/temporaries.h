// The program's own temporary files (a file being written beside the one it
// replaces, a replay's scratch directory): removed when a signal ends the
// program, and, on a later start, when the process that made them is gone.
// Their names carry letters no other program can foresee, so that nobody
// can plant a file or a link under the name a save will take, and two
// programs never share one (not even with the same pid, in two pid
// namespaces). Whether a temporary's maker still runs is told by a lock
// that the maker holds on it for as long as it lives.
#pragma once

#include <functional>
#include <string>

namespace console {

// A new file path + kind + unforeseeable letters, made with mode (less the
// umask) and locked: the descriptor, open for writing, holds the lock for
// as long as it stays open. A name that is taken (by anything: a planted
// link too) is passed over for another. -1 with errno set when the file
// cannot be made; name is the file's path.
int createTemporaryFile(const std::string &path, const std::string &kind, unsigned mode, std::string &name);

// A new directory parent + "/" + prefix + unforeseeable letters, private to
// this user and locked in the same way: the descriptor (open on the
// directory) holds the lock. -1 with errno set on failure.
int createTemporaryDirectory(const std::string &parent, const std::string &prefix, std::string &path);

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

// Removes from directory the temporaries (ownName + kind + letters) whose
// makers no longer run (nobody holds their lock), for the names ownName
// accepts; only regular files of this user. Returns how many went.
int removeStaleTemporaries(const std::string &directory, const std::string &kind,
                           const std::function<bool(const std::string &)> &ownName);

// The same for directories of plain files named prefix + letters in
// parent (the scratch copies of replays killed before they could clean
// up); only this user's, never through a link.
int removeStaleTemporaryDirectories(const std::string &parent, const std::string &prefix);

}  // namespace console
