// A headless level editor in a scratch directory, driven by scripted keys.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace twf::test {

// Thrown by the keyboard once the script is used up and the editor polls
// an empty keyboard again.
struct OutOfKeys {};

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // The editor's start-up (display, messages, start state, full screen).
  void startEditor();
  // Keys pressed one after the other, each as soon as the editor polls an
  // empty keyboard, after everything queued before.
  void keys(const std::vector<std::string> &keys);
  // One key per character.
  void type(const std::string &typed);
  // A look at the state at this point of the script, before the next key.
  void then(std::function<void()> check);
  // The same, once `seconds` of virtual time have passed since the last key.
  void thenAfter(double seconds, std::function<void()> check);
  // Keys pressed `spacing` virtual seconds apart, the first `spacing` after
  // the key before it. A key is held back until its time, also from a
  // keyboard flush, so that a move that empties the keyboard does not eat
  // the next key. Looks that follow wait as long as the key before them.
  void spacedKeys(const std::vector<std::string> &keys, double spacing);
  // Stops the editor `seconds` of virtual time after this point of the
  // script, wherever it is, to look at a screen that a wait takes away
  // again (with runUntilStopped).
  void stopAfter(double seconds);
  // Editing turns until the script is used up. True when the program ended
  // (nextProgram then holds what it handed over to).
  bool runUntilOutOfKeys();
  // Editing turns until stopAfter stops them; false when the script was
  // used up or the program ended first.
  bool runUntilStopped();
  // Puts a level into the editor as if it had been drawn, and rebuilds the
  // editing screen. Rows are UTF-8, from screen row 2, column 2 on; "#", "*"
  // and "■" enter the player, the enemy slots (in reading order) and the
  // plan count.
  void setLevel(const std::vector<std::string> &rowsUtf8);

  struct Step {
    std::string key;
    std::function<void()> check;
    double spacing = 0;  // after the key before
  };

  TempDir dir;
  std::deque<Step> script;
  double lastKeyAt = 0;  // virtual time the last script key was pressed
  double lastSpacing = 0;
  std::string nextProgram;
  int exitStatus = -1;  // once the program ended
};

// Screen read-back: text as UTF-8, and a cell's colours.
std::string shownAt(int row, int col, int length);
int fgAt(int row, int col);
int bgAt(int row, int col);

// A level file's 33 lines, as the editor writes them; rows from screen
// row 2, column 2 on (UTF-8).
std::string levelFileBytes(const std::vector<std::string> &rowsUtf8, const std::vector<int> &numbers,
                           const std::string &title);

}  // namespace twf::test
