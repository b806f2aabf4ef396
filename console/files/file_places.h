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

// Storage that keeps what was written only when told to (the browser's):
// called after a written file has replaced the one it names, before the
// write returns to the program. False when the storage refused it or is
// full, which the write reports as a full disk. Empty: nothing to do.
void setStorageFlush(std::function<bool()> flush);
bool flushStorage();

}  // namespace console
