// The high-score table: five entries, best first, kept in "high" as ten
// lines (name, score text) read whole.
#pragma once

#include <string>

namespace twf {

inline constexpr int HIGH_SCORE_ENTRIES = 5;
inline const std::string HIGH_SCORE_FILE_NAME = "high";

struct HighScoreEntry {
  std::string name = " ";       // a single space when the entry is empty
  std::string scoreText = " ";  // number text without the trailing space
};

struct HighScoreTable {
  HighScoreEntry entries[HIGH_SCORE_ENTRIES + 1];  // index 1-5, 1 best
};

extern HighScoreTable highScores;

// The characters accepted in a high-score name; set at start.
extern std::string allowedNameChars;
inline const std::string ALLOWED_NAME_CHARS =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&*()[]{};:|`'.,/\\? -";

// The number at the start of scoreText after leading spaces, 0 when none.
double scoreValue(const HighScoreEntry &entry);

// A finished game's score goes into the table: not 0 and at least the
// score of entry 5.
bool scoreQualifies(double score);

// Reads settings.pathPrefix + "high": ten readLine()s, name then score text
// for entries 1-5. A missing or short file raises the console error.
HighScoreTable readHighScoreFile();
// The same into highScores.
void loadHighScores();

}  // namespace twf
