// Where a relative file name leads. Writes go under the file root (the
// player's directory); reads take the file from there when it is there and
// otherwise from the shipped directory, so the player's own copy of a file
// hides the shipped one. A name that starts with "/", "./" or "../" is
// taken as it stands: absolute, or from the working directory the program
// was started in.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace console {

// directory "" turns the fallback off. The names in shippedOnly are read
// from the shipped directory alone, whatever the file root holds.
void setShippedFiles(const std::string &directory, const std::vector<std::string> &shippedOnly = {});

// A path a person typed (the "p" path put in front of file names): from
// the working directory when relative, as every program takes a typed
// path; "" stays "" (the player's directory).
std::string fromWorkingDirectory(const std::string &typed);

std::string pathForReading(const std::string &name);
std::string pathForWriting(const std::string &name);

// Storage that keeps what was written only when told to, and that other
// programs write at the same time (the browser's, shared by the page's
// tabs). Every hook takes the path a file name led to; an empty hook does
// nothing.
struct KeptStorage {
  // After a written file has replaced the one at path, before the write
  // returns to the program: keeps that one file. False when the storage
  // refused it or is full, which the write reports as a full disk.
  std::function<bool(const std::string &path)> keep;
  // Before the file at path is read: brings in what another program kept
  // there last.
  std::function<void(const std::string &path)> refresh;
  // Around a file's update (read again, then written back): the storage's
  // own lock on path, waited for, which other programs' updates respect.
  std::function<void(const std::string &path)> lock;
  std::function<void(const std::string &path)> unlock;
};
void setKeptStorage(KeptStorage storage);
const KeptStorage &keptStorage();

}  // namespace console
