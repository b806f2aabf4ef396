// The page's storage (IndexedDB), which every tab of the page shares. The
// player's directory lives in memory; each file written there is kept in
// the storage on its own before the write returns, each read first brings
// in what any tab kept last, and an update of a file holds a lock across
// the tabs (the Web Locks API).
#pragma once

#include <string>

namespace console::web {

// Loads what the storage keeps into directory and puts the storage behind
// the console's files (console::setKeptStorage). False when the browser
// refuses it: the directory is there all the same, and every write into it
// then reports a full disk.
bool openStorage(const std::string &directory);

// Keeps the file at path (one under the storage's directory) in the
// storage now; true for a file elsewhere, which the storage does not keep.
bool keepFile(const std::string &path);

// Brings in the copy of the file at path that any tab kept last.
void refreshFile(const std::string &path);
// The storage's lock on path (any name) across the page's tabs, waited
// for; held until let go.
void lockAcrossTabs(const std::string &path);
void unlockAcrossTabs(const std::string &path);

// The journal of a run (apps/run_journals.h): a lock across the tabs held
// for this tab's life, whether another tab holds one, and the file taken
// out of the storage.
void holdRun(const std::string &path);
bool runHeldElsewhere(const std::string &path);
void forgetFile(const std::string &path);

}  // namespace console::web
