// A careful player for play-testing levels headless: the game's engine with
// its enemies, paced by the delay, driven by keys chosen the way a careful
// player would. It follows a route that takes every plan (found by the level
// checker), looks a few passes ahead before each action, waits while the
// next action would get it caught, dodges when waiting would, and finds a
// new route after a dodge. It is no proof: a level it cannot clear may still
// be fair, since it knows no tricks such as luring the chaser away.
#pragma once

#include <string>

namespace twf {

struct PlaytestOptions {
  double delaySeconds = 0.05;
  int lookahead = 2;       // passes of the play loop looked at after an action
  long maxPasses = 20000;  // gives up after this many passes
  // The look ahead does not know the wanderers' coming random draws: it
  // plays each pass looked at with draws of its own, several guesses of the
  // future, and counts an action safe only when it is safe in all of them.
  bool fair = false;
  int guesses = 3;
};

struct PlaytestResult {
  std::string error;     // the file cannot be played: unreadable or not completable
  bool cleared = false;  // every plan taken
  bool caught = false;
  int row = 0, col = 0;                                        // the player's cell at the end
  int enemyRow[4] = {0, 0, 0, 0}, enemyCol[4] = {0, 0, 0, 0};  // 1-3: the enemies' cells at the end
  int plansLeft = 0;
  double seconds = 0;  // virtual time from the first key to the end
  long waits = 0;      // passes spent standing still to let an enemy pass
};

// Plays the level file once. The seed fixes the wanderers' choices (and, for
// a fair player, its guesses).
PlaytestResult playCarefully(const std::string &file, int seed, const PlaytestOptions &options = {});

}  // namespace twf
