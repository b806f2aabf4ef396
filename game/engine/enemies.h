// The three enemies and the contact tests. Enemy 1 chases the player,
// enemies 2 and 3 wander at random. enemyTick is the game's clock.
#pragma once

namespace twf {

inline constexpr int CHASER = 1;
inline constexpr int ENEMY_COUNT = 3;

// The delay, the enemies' redraw and, on every second call, their moves and
// the contact tests. Returns unless the player is caught.
void enemyTick();

void chaserStep();
void wandererStep(int k);  // k = 2 or 3

// Caught when enemy 1's or enemy k's under-character is the player's glyph.
void underCheck(int k);

// An even draw: 1 sets wanderDir[k] to "GR", 0 to "GL".
void pickWanderSide(int k);

// One call of randomUnit(): 0 below one half, 1 otherwise.
int evenDraw();

}  // namespace twf
