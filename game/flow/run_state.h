// Run state of the game: kept in memory for the run, never stored.
#pragma once

#include <string>

#include "common/level_file.h"
#include "game/flow/screens.h"

namespace twf {

struct LevelStart {
  int playerRow = 0, playerCol = 0;
  int enemyRow[4] = {0, 0, 0, 0};  // index 1-3
  int enemyCol[4] = {0, 0, 0, 0};
  int plansLeft = 0;
};

struct RunState {
  std::string selectedLevelText;  // the dialog's number field
  std::string highestLevelText;   // the dialog's "Highest Level" field
  bool randomMode = false;
  int levelNumber = 0;
  std::string levelNumberText;
  std::string levelFileNameText;
  double score = 0;
  bool levelFileOpening = false;
  bool suppressCollectSound = false;
  bool newScorePending = false;
  bool scoreBeingEntered = false;  // from the name's prompt until the table is stored
  // A level was completed and its last plan's points wait for the next
  // level's first status line; a run that ends there counts them then.
  bool lastPlanPending = false;
  // The level as loaded, for the reveal and a repeat.
  std::string rows[LEVEL_ROWS + 1];  // index 1-22, shown from column 2
  std::string title;
  LevelStart levelStart;
  Screen screen = Screen::MainMenuFull;  // the one running, for a cut-off run's box
  // A level file named by its path (twfgame --level FILE.pic): played in
  // place of the numbered levels for one game, then forgotten.
  std::string levelFile;
};

extern RunState runState;

}  // namespace twf
