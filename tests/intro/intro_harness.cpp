/*
 * Prepares a headless console with a fixed clock and small data files, runs the introduction on it
 * and turns recorded screens into cells and text. A test that wants snapshots calls recordWaits
 * before runIntro; they are filed under intro.waitCount, and sectionWaits picks them by caption
 * afterwards. SetUp may be called again for another run, but it keeps the old snapshots.
 */
#include "tests/intro/intro_harness.h"

#include "intro/intro_state.h"
#include "intro/introduction.h"

namespace twf::test {

void IntroTest::SetUp() {
  console::headless::reset(START_SECONDS, dir.path());
  console::headless::setIdleLimit(1000);
  writeDelay(" 0 ");
  dir.write("errors.doc", "53,File not found\r\n62,Input past end of file\r\n0,End of list\r\n"
                          "99,Unknown error\r\n");
}

console::headless::RunResult IntroTest::runIntro() {
  return console::headless::run([] { twf::runIntroduction(); });
}

void IntroTest::recordWaits(std::function<std::string(int)> keyAt) {
  console::headless::setKeySource([this, keyAt] {
    int wait = intro.waitCount;
    if (!snapshots.count(wait)) snapshots[wait] = WaitSnapshot{intro.objectTitle, console::screen()};
    return keyAt ? keyAt(wait) : std::string();
  });
}

// The map runs in rising wait number, which gives the order. The pointers lead into snapshots and
// end with its entries.
std::vector<const WaitSnapshot *> IntroTest::sectionWaits(const std::string &title) const {
  std::vector<const WaitSnapshot *> waits;
  for (const auto &[wait, snap] : snapshots)
    if (wait > 0 && snap.objectTitle == title) waits.push_back(&snap);
  return waits;
}

Cells playerCells(const console::ScreenModel &screen) {
  Cells cells;
  for (int r = 1; r <= 19; ++r)
    for (int c = 1; c <= console::SCREEN_COLS; ++c)
      if (screen.cells[r - 1][c - 1].ch == '#') cells.emplace_back(r, c);
  return cells;
}

bool clearedToDefault(const console::ScreenModel &screen) {
  for (const auto &row : screen.cells)
    for (const console::Cell &c : row)
      if (c != console::Cell{' ', 7, 0}) return false;
  return true;
}

std::string rowOf(const console::ScreenModel &screen, int row) {
  std::string text;
  for (const console::Cell &c : screen.cells[row - 1]) text += static_cast<char>(c.ch);
  return text;
}

}  // namespace twf::test
