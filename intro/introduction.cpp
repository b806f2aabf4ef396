#include "intro/introduction.h"

#include "common/display.h"
#include "common/error_report.h"
#include "common/settings.h"
#include "console/console.h"
#include "intro/background_strip.h"
#include "intro/intro_state.h"
#include "intro/intro_wait.h"
#include "intro/monitor_check.h"
#include "intro/sections.h"

namespace twf {

namespace {

// Long enough for the last picture to be seen before the screen clears.
constexpr double ENDING_PAUSE_SECONDS = 1.0;

void startIntroduction() {
  intro = IntroState{};
  detectIntroDisplay();
  console::onError(lookUpErrorForIntro);
  settings.delaySeconds = readDelayFile("delay");
  intro.demoEnemyCol = 80;
  intro.backgroundStrip = buildBackgroundStrip();
  console::setColor(display.textColor, 0);
  console::clearScreen();
  intro.segmentIndex = 1;
  intro.rightCount = 80;
  intro.leftCount = 0;
  intro.demoRow = 11;
  intro.demoCol = 10.0f;
}

}  // namespace

void runIntroduction() {
  try {
    startIntroduction();
    runSections();
    showEnding();
    waitSeconds(ENDING_PAUSE_SECONDS);
    endIntroduction();
  } catch (const console::ConsoleError &e) {
    // A read that failed half-way leaves its file open, and the lookup must
    // open "errors.doc".
    if (console::fileIsOpen()) console::closeFile();
    console::handleError(e);
  }
}

}  // namespace twf
