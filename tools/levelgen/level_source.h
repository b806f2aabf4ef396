// Level sources: a level drawn as a UTF-8 picture, easy to read and edit,
// from which the shipped level files are written.
//
//   title: First Steps
//   teaches: walking, falling off edges and taking plans
//   |<78 cells of the playfield row 2>|
//   ... 22 picture lines in all, one per playfield row ...
//
// Cells hold the tile legend's characters; "#" is the player's start and
// "1", "2", "3" are the starts of the chaser and the two wanderers (written
// to the level as "*"). Blank lines are ignored.
#pragma once

#include <stdexcept>
#include <string>

#include "common/level_file.h"

namespace twf {

inline constexpr int MAX_TITLE_LENGTH = 16;

struct LevelSource {
  std::string teaches;
  LevelData level;  // rows in code page 437 as the editor keeps them
};

// A fault in a source, with the line it is on.
struct LevelSourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

LevelSource parseLevelSource(const std::string &utf8Text);

}  // namespace twf
