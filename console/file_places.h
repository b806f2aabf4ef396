// Where a relative file name leads. Writes go under the file root (the
// player's directory); reads take the file from there when it is there and
// otherwise from the shipped directory, so the player's own copy of a file
// hides the shipped one.
#pragma once

#include <string>
#include <vector>

namespace console {

// directory "" turns the fallback off. The names in shippedOnly are read
// from the shipped directory alone, whatever the file root holds.
void setShippedFiles(const std::string &directory, const std::vector<std::string> &shippedOnly = {});

std::string pathForReading(const std::string &name);
std::string pathForWriting(const std::string &name);

}  // namespace console
