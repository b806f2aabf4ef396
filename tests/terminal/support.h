// Bodies and checks shared by the terminal tests.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace twf::test {

// The path of one of the programs, which are built beside the tests.
std::string program(const std::string &name);

// Writes one line to the test's report pipe.
void say(int fd, const std::string &line);

// Says "ready", then reports every key it reads as hex bytes, for ever.
void reportKeys(int fd);

// How many times part occurs in text (overlapping ones too).
std::size_t occurrences(const std::string &text, const std::string &part);

// True when the output leaves the alternate screen after last entering it.
bool leftAlternateScreen(const std::string &output);

// What a shell command printed (stdout and stderr) and its exit status.
struct Finished {
  std::string output;
  int status = -1;
};
Finished runCommand(const std::string &command);

// A level 1 file: the player at row 22, column 10 on a floor across the
// field, a plan at each of planCols on his row, and the three enemies
// walled in, so that nothing moves unless told to.
std::string walledInLevel(const std::vector<int> &planCols, const std::string &title);

// A level file where nothing moves unless told to: a floor, the player on
// it at row 22, column 10, one plan at column 40, the three enemies walled
// in at the top right.
std::string quietLevelFile(const std::string &title);

}  // namespace twf::test
