// The engine's play state. The engine keeps no map: the level exists only
// as the characters on the screen, and the movers remember what they cover.
#pragma once

#include <string>

namespace twf {

struct PlayState {
  int playerRow = 0, playerCol = 0;
  char underPlayer = ' ';
  int enemyRow[4] = {0, 0, 0, 0};  // index 1-3; 1 is the chaser
  int enemyCol[4] = {0, 0, 0, 0};
  char underEnemy[4] = {' ', ' ', ' ', ' '};
  bool chaserFalling = false;  // never reset after program start
  std::string wanderDir[4];    // for 2 and 3; never reset after program start
  int enemyPhase = 0;          // never reset after program start
  int plansLeft = 0;
  bool jumping = false;
  int jumpHeight = 0;
  bool ascending = false;
  bool sideStepOK = false;
  bool sideBlocked = false;
  bool dropRequested = false;
  double slideTone = 2400;
  std::string lastKey;
};

// Switches that live for the whole program run.
struct PlaySwitches {
  bool soundOff = false;
  bool typeAhead = true;
  bool repeatLevel = false;
  bool darkMode = false;
  bool stepJumps = false;  // test play only
};

extern PlayState play;
extern PlaySwitches switches;

// Forgets a player action that was cut short by leaving play (the last plan
// or a catch in mid-jump, mid-fall or mid-slide), so that the next level
// starts with no jump running, no drop requested and slideTone at rest.
void clearActionState();

}  // namespace twf
