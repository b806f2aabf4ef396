// Helpers for driving the game's flow headless: tiny level files, a key
// driver that can hold a key down while a text is shown, and a watch on the
// screen while the program waits on the clock.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/backend.h"
#include "tests/support/temp_dir.h"

namespace twf::test {

// True when a row of the screen contains the text (a quick check for key
// sources that look at every poll).
bool screenHolds(const std::string &textUtf8);

// The bytes of a level file as the editor writes it. Rows are UTF-8 and
// stand for screen rows 2, 3, ... from column 2 (missing rows and cells are
// spaces); "#" is the player's start, "1", "2", "3" the enemies' (stored as
// "*"). The plan count is the number of "■" unless planCount is given.
std::string levelFileBytes(const std::vector<std::string> &rowsUtf8, const std::string &title,
                           int planCount = -1);
void writeLevel(const TempDir &dir, const std::string &name, const std::vector<std::string> &rowsUtf8,
                const std::string &title, int planCount = -1);

// A level of one floor: the player at row 3, column 3, the given number of
// plans right beside him, and the three enemies walled in far below.
std::vector<std::string> planRowLevel(int plans);

// Keys in order, each pressed when the program polls an empty keyboard and
// the step's text has been on the screen since an earlier moment of virtual
// time. A held step presses its key at every such poll until the next
// step's text appears. At most one key comes per moment, so that emptying
// the keyboard ends and drops nothing typed later.
class FlowScript {
 public:
  FlowScript &press(const std::string &textUtf8, const std::string &key, std::function<void()> look = {});
  FlowScript &hold(const std::string &textUtf8, const std::string &key);
  FlowScript &type(const std::string &textUtf8, const std::string &chars);
  void install() const;
  bool finished() const;
  // The step about to press (for failure messages).
  std::string waitingFor() const;

 private:
  struct Step {
    std::string textUtf8;
    std::string key;
    std::function<void()> look;
    bool held = false;
  };
  struct Progress {
    std::vector<Step> steps;
    std::size_t next = 0;
    double seenSince = -1;  // virtual time the step's text was first seen
    double lastKeyAt = -1;
  };
  std::shared_ptr<Progress> progress_ = std::make_shared<Progress>();
};

// Replaces the headless backend with one that forwards to it and, whenever
// the program idles (waits on the clock or an empty keyboard), records the
// virtual times at which the screen shows a text.
class ScreenWatch {
 public:
  explicit ScreenWatch(std::string textUtf8);
  ~ScreenWatch();
  bool seen() const { return first_ >= 0; }
  double firstSeen() const { return first_; }
  double lastSeen() const { return last_; }
  // Screen row (UTF-8, trailing blanks removed) when the text was first seen.
  std::string firstScreenRow(int row) const;

 private:
  class Forwarder;
  std::string text_;
  double first_ = -1, last_ = -1;
  std::vector<std::string> firstScreen_;
  std::unique_ptr<Forwarder> forwarder_;
};

}  // namespace twf::test
