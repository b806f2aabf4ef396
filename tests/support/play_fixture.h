// Tiny levels drawn straight onto the headless screen, for tests of the
// engine's rules (also usable by test play and level checks).
//
//   resetEngine();
//   drawLevel({"      ",
//              "  #  ■",
//              "══════"});
//   act(KEY_RIGHT);
//
// Rows are UTF-8 and are drawn from screen row 2, column 2 inside a frame of
// wall characters, as a revealed level is. In the rows "#" is the player's
// start and "1", "2", "3" are the enemies' starts (shown as "*"); enemies not
// placed are parked at row 0, column 0, off the screen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/level_file.h"

namespace twf::test {

// Thrown by the recording policy's caught hook.
struct Caught {};
// Thrown by the recording policy's leave hooks: "menu" or "endRun".
struct LeftPlay {
  std::string to;
};

struct TickRecord {
  int row, col;      // the player's cell during the tick
  bool playerShown;  // the player's glyph was on screen there
};

struct PlayRecord {
  std::vector<TickRecord> ticks;
  int plansTaken = 0;
};

// What the recording policy has seen since the last resetEngine.
PlayRecord &playRecord();

// Fresh headless console and engine state (delay 0, colour display, program
// start switches) and the recording policy: each tick is recorded and then,
// when withEnemies, runs the real enemyTick; caught throws Caught; a plan
// taken is counted; Esc throws LeftPlay. Virtual time is limited to
// idleSeconds so that a rule that waits forever fails instead of hanging.
void resetEngine(bool withEnemies = false, double idleSeconds = 120);

// Draws the frame and the rows, and sets the player and enemy cells.
// plansLeft becomes the number of "■" in the rows.
void drawLevel(const std::vector<std::string> &rowsUtf8);

// One player action for the key, as the play loop makes it.
void act(const std::string &key);

// The character shown at a cell, as UTF-8.
std::string cellText(int row, int col);

// Screen row as UTF-8, columns from..to (default: the playfield's 2-79),
// trailing spaces removed.
std::string rowText(int row, int from = 2, int to = 79);

// A level as the editor keeps it, from rows as drawLevel takes them ("#"
// and "1"-"3" become the start cells and are stored as "#" and "*").
LevelData levelData(const std::vector<std::string> &rowsUtf8, const std::string &title = "");

// While it lives, look() runs whenever the program idles: when it waits on
// the clock or polls an empty keyboard. Create it after resetEngine.
class IdleWatch {
 public:
  explicit IdleWatch(std::function<void()> look);
  ~IdleWatch();
  IdleWatch(const IdleWatch &) = delete;
  IdleWatch &operator=(const IdleWatch &) = delete;

 private:
  class Forwarder;
  std::unique_ptr<Forwarder> forwarder_;
};

}  // namespace twf::test
