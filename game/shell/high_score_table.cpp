/*
 * Keeps the high-score table in memory and reads it from its file as pairs of lines, name then
 * score.
 */
#include "game/shell/high_score_table.h"

#include "common/settings.h"
#include "console/console.h"

namespace twf {

HighScoreTable highScores;
std::string allowedNameChars;

double scoreValue(const HighScoreEntry &entry) { return console::numberFromText(entry.scoreText); }

void loadHighScores() {
  console::openInput(settings.pathPrefix + HIGH_SCORE_FILE_NAME);
  // Filled locally first, so a read that throws halfway leaves highScores as it was.
  HighScoreTable table;
  for (int i = 1; i <= HIGH_SCORE_ENTRIES; ++i) {
    table.entries[i].name = console::readLine();
    table.entries[i].scoreText = console::readLine();
  }
  console::closeFile();
  highScores = table;
}

}  // namespace twf
