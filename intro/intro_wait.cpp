/*
 * Counts and paces the animation steps, and polls for a key only after the delay, so Esc takes
 * effect at the end of a step.
 */
#include "intro/intro_wait.h"

#include "common/error_report.h"
#include "common/keys.h"
#include "common/settings.h"
#include "console/console.h"
#include "intro/intro_state.h"

namespace twf {

void introWait() {
  ++intro.waitCount;
  waitSeconds(settings.delaySeconds);
  if (console::pollKey() == KEY_ESC) endIntroduction();
}

void endIntroduction() {
  console::setColor(7, 0);
  console::clearScreen();
  console::endProgram();
}

}  // namespace twf
