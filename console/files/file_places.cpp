/*
 * Turns file names into the paths to open, by joining strings and, for reads, asking stat what
 * exists. Reading starts from the path a write would take and then weighs it against the shipped
 * directory. The shipped settings and the storage hooks live in function-local statics, each
 * replaced whole by its setter. No result is cached, so a new setting or a new file counts from
 * the next call.
 */
#include "console/files/file_places.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "console/state.h"

namespace console {
namespace {

struct ShippedFiles {
  std::string directory;
  std::vector<std::string> only;
};

KeptStorage &kept() {
  static KeptStorage storage;
  return storage;
}

ShippedFiles &shipped() {
  static ShippedFiles files;
  return files;
}

// Absolute, or from the working directory.
bool standsAsItIs(const std::string &name) {
  return name.rfind('/', 0) == 0 || name.rfind("./", 0) == 0 || name.rfind("../", 0) == 0;
}

std::string under(const std::string &directory, const std::string &name) {
  if (directory.empty() || standsAsItIs(name)) return name;
  return directory + "/" + name;
}

// Anything but a plain "not there" keeps the player's path, so that the
// error a read meets there is the one reported.
bool missing(const std::string &path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace

void setShippedFiles(const std::string &directory, const std::vector<std::string> &shippedOnly) {
  shipped() = ShippedFiles{directory, shippedOnly};
}

std::string fromWorkingDirectory(const std::string &typed) {
  if (typed.empty() || standsAsItIs(typed)) return typed;
  // The prefix makes under() leave the path alone: "saves" becomes "./saves", with no file root
  // put before it.
  return "./" + typed;
}

void setKeptStorage(KeptStorage storage) { kept() = std::move(storage); }

const KeptStorage &keptStorage() { return kept(); }

std::string pathForWriting(const std::string &name) { return under(state().fileRoot, name); }

std::string pathForReading(const std::string &name) {
  std::string own = pathForWriting(name);
  const ShippedFiles &files = shipped();
  if (files.directory.empty() || standsAsItIs(name)) return own;
  std::string theirs = under(files.directory, name);
  // Decided before any stat, so a listed name, spelled exactly so, leads to the shipped path even
  // when nothing is there.
  if (std::find(files.only.begin(), files.only.end(), name) != files.only.end()) return theirs;
  if (missing(own) && !missing(theirs)) return theirs;
  return own;
}

}  // namespace console
