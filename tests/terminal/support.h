// Bodies and checks shared by the terminal tests.
#pragma once

#include <cstddef>
#include <string>

namespace twf::test {

// Writes one line to the test's report pipe.
void say(int fd, const std::string &line);

// Says "ready", then reports every key it reads as hex bytes, for ever.
void reportKeys(int fd);

// How many times part occurs in text (overlapping ones too).
std::size_t occurrences(const std::string &text, const std::string &part);

// True when the output leaves the alternate screen after last entering it.
bool leftAlternateScreen(const std::string &output);

// A level file where nothing moves unless told to: a floor, the player on
// it at row 22, column 10, one plan at column 40, the three enemies walled
// in at the top right.
std::string quietLevelFile(const std::string &title);

}  // namespace twf::test
