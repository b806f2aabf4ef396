// The data files shipped in data/ ("delay", "errors.doc", "high"), for tests
// that start a program in a scratch directory.
#pragma once

#include <string>

#include "tests/support/temp_dir.h"

namespace twf::test {

// The bytes of data/<name> in the source tree.
std::string shippedFile(const std::string &name);

// Copies "delay", "errors.doc" and "high" into dir.
void installDataFiles(const TempDir &dir);

// A file the console can start as a program (for runProgram tests).
void installProgram(const TempDir &dir, const std::string &name);

}  // namespace twf::test
