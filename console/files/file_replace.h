// How an output file replaces the file it names. The new bytes go to a
// temporary file beside the target, which is renamed over it once whole, so
// a failure never leaves a truncated file. The replacement keeps what
// writing the file itself would have kept: its permission bits, its owner
// and group where the user may set them, and a symbolic link (the file it
// points to is replaced) where the kernel's own rule lets the link be
// followed. Where the directory takes no new file, or refuses the rename
// (a shared sticky directory), a writable file is written in place.
#pragma once

#include <string>

#include "console/state.h"

namespace console {

// Decides where the bytes for path go and opens it; raises the console
// error (with name) when the file cannot be written.
OutputPlan planOutput(const std::string &path, const std::string &name);

// Writes bytes as the plan says and puts them in place; raises on failure,
// with the old file kept. The plan is spent either way.
void finishOutput(OutputPlan &plan, const std::string &bytes, const std::string &name);

// Drops an output: the old file stays as it was.
void abandonOutput(OutputPlan &plan);

int errorFromErrno(int err, bool writing);

}  // namespace console
