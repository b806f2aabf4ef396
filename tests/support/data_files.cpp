/*
 * Fills a test's temporary directory with byte-for-byte copies of the data files in the source
 * tree, and with stub programs.
 */
#include "tests/support/data_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace twf::test {
namespace {

std::filesystem::path sourceRoot() { return std::filesystem::path(TWF_SOURCE_DIR); }

}  // namespace

std::string shippedFile(const std::string &name) {
  std::filesystem::path path = sourceRoot() / "data" / name;
  // Binary mode keeps line ends such as CR LF unchanged on every platform.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("no shipped data file " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void installDataFiles(const TempDir &dir) {
  for (const char *name : {"delay", "errors.doc", "high"}) dir.write(name, shippedFile(name));
}

void installProgram(const TempDir &dir, const std::string &name) {
  dir.write(name, "#!/bin/sh\n");
  // Without the execute permission the script could not be started as a program.
  std::filesystem::permissions(dir.file(name), std::filesystem::perms::owner_all);
}

}  // namespace twf::test
