/*
 * Holds the high-score table in memory, fills it from its file and judges whether a score earns a
 * place.
 */
#include "game/flow/high_score_table.h"

#include "common/settings.h"
#include "console/console.h"

namespace twf {

HighScoreTable highScores;
std::string allowedNameChars;

double scoreValue(const HighScoreEntry &entry) { return console::numberFromText(entry.scoreText); }

bool scoreQualifies(double score) {
  // With 500 in entry 5, 500 qualifies and 499 does not; 0 fails even against an empty entry.
  return score != 0 && score >= scoreValue(highScores.entries[HIGH_SCORE_ENTRIES]);
}

HighScoreTable readHighScoreFile() {
  console::openInput(settings.pathPrefix + HIGH_SCORE_FILE_NAME);
  HighScoreTable table;
  for (int i = 1; i <= HIGH_SCORE_ENTRIES; ++i) {
    table.entries[i].name = console::readLine();
    table.entries[i].scoreText = console::readLine();
  }
  console::closeFile();
  return table;
}

void loadHighScores() { highScores = readHighScoreFile(); }

}  // namespace twf
