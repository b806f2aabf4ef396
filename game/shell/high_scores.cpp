#include "game/shell/high_scores.h"

#include "common/settings.h"
#include "console/console.h"
#include "game/flow/high_score_table.h"
#include "game/shell/save_failure.h"

namespace twf {
namespace {

constexpr int ERASING_COLOR = 18;  // green, blinking
constexpr int ERASING_BACKGROUND = 1;

std::string highScoreFile() { return settings.pathPrefix + HIGH_SCORE_FILE_NAME; }

}  // namespace

int placeNewScore(double score) {
  HighScoreEntry *entries = highScores.entries;
  HighScoreEntry fresh{" ", console::numberText(score)};
  for (int k = 1; k <= HIGH_SCORE_ENTRIES; ++k) {
    if (score == scoreValue(entries[k])) {
      entries[k] = fresh;
      return k;
    }
  }
  int slot = 1;
  for (int k = HIGH_SCORE_ENTRIES - 1; k >= 1; --k) {
    if (score < scoreValue(entries[k])) {
      slot = k + 1;
      break;
    }
  }
  for (int k = HIGH_SCORE_ENTRIES; k > slot; --k) entries[k] = entries[k - 1];
  entries[slot] = fresh;
  return slot;
}

void saveNewScore(const HighScoreEntry &newEntry) {
  // A copy: the entry may lie in the table that is read again below.
  const HighScoreEntry entry = newEntry;
  console::FileUpdateLock lock(highScoreFile(), [] { showSaveWaiting(SAVE_FAILURE_ROW); });
  // Another game may have written the table since this one read it. When
  // the file cannot be read as a table, the one in memory, which holds the
  // entry already, is written as it is.
  HighScoreTable fresh;
  try {
    fresh = readHighScoreFile();
  } catch (const console::ConsoleError &) {
    if (console::fileIsOpen()) console::closeFile();
    saveHighScores();
    return;
  }
  highScores = fresh;
  double score = scoreValue(entry);
  if (scoreQualifies(score)) highScores.entries[placeNewScore(score)] = entry;
  saveHighScores();
}

void saveHighScores() {
  console::openOutput(highScoreFile());
  for (int k = 1; k <= HIGH_SCORE_ENTRIES; ++k) {
    console::writeRecord(highScores.entries[k].name);
    console::writeRecord(highScores.entries[k].scoreText);
  }
  console::closeFile();
}

void eraseHighScores() {
  console::FileUpdateLock lock(highScoreFile(), [] { showSaveWaiting(ERASE_FAILURE_ROW); });
  console::openOutput(highScoreFile());
  console::clearScreen();
  console::setColor(ERASING_COLOR, ERASING_BACKGROUND);
  console::setCursor(1, 1);
  console::writeLine("Erasing.....");
  for (int line = 1; line <= 2 * HIGH_SCORE_ENTRIES; ++line) console::writeRecord(" ");
  console::closeFile();
  loadHighScores();
}

}  // namespace twf
