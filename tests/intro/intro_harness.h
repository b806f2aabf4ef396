// Runs the introduction on the headless console and records the screen at
// every wait.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "tests/support/temp_dir.h"

namespace twf::test {

// The screen and caption at the moment a wait polls the keyboard.
struct WaitSnapshot {
  std::string objectTitle;
  console::ScreenModel screen;
};

using Cells = std::vector<std::pair<int, int>>;  // (row, col)

inline constexpr double START_SECONDS = 43200.0;
inline const std::string ESC(1, '\x1b');

class IntroTest : public ::testing::Test {
 protected:
  void SetUp() override;

  void writeDelay(const std::string &line) { dir.write("delay", line + "\r\n"); }
  console::headless::RunResult runIntro();

  // Records a snapshot at the first poll of every wait (wait 0 is the
  // monitor check); keyAt(wait) gives the key to type there, "" for none.
  void recordWaits(std::function<std::string(int)> keyAt = {});

  // The waits of one section, in order.
  std::vector<const WaitSnapshot *> sectionWaits(const std::string &title) const;

  TempDir dir;
  std::map<int, WaitSnapshot> snapshots;
};

// Cells of rows 1-19 that show the player.
Cells playerCells(const console::ScreenModel &screen);

// True when every cell is a space in colour 7 on 0.
bool clearedToDefault(const console::ScreenModel &screen);

std::string rowOf(const console::ScreenModel &screen, int row);  // code page 437

}  // namespace twf::test
