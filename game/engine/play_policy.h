// How the engine's rules meet the program that runs them.
//
// The game's play loop and the level editor's test play run the same player
// rules (walk, climb, slide, fall, jump). They differ only in the values of
// this one record, which the running program fills in before play starts.
// The engine itself never calls into game/flow or game/shell: whatever leaves
// play (caught, the last plan, Esc) happens inside a hook here, and such a
// hook leaves by throwing (the game throws LeavePlay{Screen}).
//
// The game installs its values with useGamePolicy() (game/flow/game_policy.h)
// each time play is entered. Test play sets, for example:
//
//   playPolicy = PlayPolicy{};
//   playPolicy.tick = [] { waitSeconds(TEST_STEP_SECONDS); };
//   playPolicy.redrawPause = [] { waitSeconds(TEST_STEP_SECONDS); };
//   playPolicy.planTaken = testPlayStatus;
//   playPolicy.caught = nullptr;            // no game over
//   playPolicy.insertPauses = false;
//   playPolicy.lantern = false;
//   playPolicy.jumpTakesOwnCellPlan = false;
//   playPolicy.jumpStepKeys = true;         // honour switches.stepJumps
//
// and then drives its own main loop with the rule functions of
// player_moves.h and redrawStep() of play_loop.h, starting with
// settlePlayer().
#pragma once

#include <functional>

namespace twf {

struct PlayPolicy {
  // One step of time. Called once per pass of playLevel's main loop, once per
  // row of a fall or a vine slide, and once per rising and falling step of a
  // jump. Game: enemyTick (also the default). Test play: a fixed wait.
  std::function<void()> tick;

  // The player has been caught. It must not return (it throws); the engine
  // treats a return as a programming error. Game: gameOver. Left empty,
  // there is no game over: every rule that catches the player on meeting
  // "*" is simply absent, and the rules after it apply instead.
  std::function<void()> caught;

  // collectPlan calls this after lowering play.plansLeft and blanking the
  // plan's cell. Game: showPlansAndScore, which does not return when that
  // was the last plan. Test play: testPlayStatus.
  std::function<void()> planTaken;

  // The redraw step calls this after drawing the player (and the lantern)
  // and before settlePlayer. Game: empty. Test play: its fixed wait.
  std::function<void()> redrawPause;

  // The rest is used by playLevel only (test play has its own main loop).
  // startStatus: steps 1-2 of the start of play, the game's part of the
  // status line (plan count and score without a tone, the level caption);
  // it may leave play at once when the level has no plans.
  std::function<void()> startStatus;
  // Esc in the first-key wait, or in the main loop with repeatLevel off,
  // after the screen has been cleared: to the main menu. Must throw.
  std::function<void()> leaveToMainMenu;
  // Esc in the main loop with repeatLevel on, after the screen has been
  // cleared: the end of the run, which restarts the level. Must throw.
  std::function<void()> leaveToEndRun;

  // Insert pauses play (main loop, enemy tick, jump steps). Test play: off.
  bool insertPauses = true;
  // Dark mode's lantern (lightAroundPlayer) runs after each action and at
  // the end of a jump when switches.darkMode is on. Test play: off.
  bool lantern = true;
  // A rising or falling jump step takes a plan lying in the player's own
  // cell. Test play: off (the plan is drawn back when the step ends).
  bool jumpTakesOwnCellPlan = true;
  // When on and switches.stepJumps is set, every rising and falling step of
  // a jump waits for a key after its tick; that key is the step's steering
  // key (no second poll), and at the top of the jump it only advances.
  // Game: off. Test play: on.
  bool jumpStepKeys = false;
};

extern PlayPolicy playPolicy;

// The policy's "caught" if there is one (it does not return); does nothing
// when the program has no game over. Rules test enemiesCatch() in their
// conditions so that an absent rule lets the next rule apply.
bool enemiesCatch();
void caughtByEnemy();

// One step of time through the policy.
void tickStep();

}  // namespace twf
