/*
 * Builds level files from drawn rows, presses keys according to what the screen shows, and records
 * when a text is visible. FlowScript collects steps in a shared Progress, and install() hands them
 * to the headless key source, which walks through them as the program polls. ScreenWatch puts a
 * forwarding backend in front of the headless one and looks at the screen at each idle. Both find
 * their texts with screenHolds, so they depend only on the screen model and virtual time.
 */
#include "tests/game/flow_fixture.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/headless/headless.h"
#include "tests/support/forwarding_backend.h"

namespace twf::test {

namespace {

constexpr int FILE_ROWS = 22;
constexpr int FILE_ROW_LENGTH = 79;
const char PLAN_BYTE = '\xFE';

std::string numberLine(int n) { return console::numberOutput(n) + "\r\n"; }

}  // namespace

// Compares in CP437, where each cell is one byte, so box characters match too. Rows are searched
// one by one: a text that wraps onto the next row is not found.
bool screenHolds(const std::string &textUtf8) {
  const std::string needle = console::cp437(textUtf8);
  const console::ScreenModel &screen = console::screen();
  std::string row(console::SCREEN_COLS, ' ');
  for (const auto &cells : screen.cells) {
    for (int col = 0; col < console::SCREEN_COLS; ++col) row[col] = static_cast<char>(cells[col].ch);
    if (row.find(needle) != std::string::npos) return true;
  }
  return false;
}

std::string levelFileBytes(const std::vector<std::string> &rowsUtf8, const std::string &title,
                           int planCount) {
  int playerRow = 0, playerCol = 0, plans = 0;
  int enemyRow[4] = {0, 0, 0, 0}, enemyCol[4] = {0, 0, 0, 0};
  std::string bytes = "\x05\r\n";
  for (int i = 0; i < FILE_ROWS; ++i) {
    // Byte 0 stands for screen column 1, which the drawn rows leave out. The conversion to CP437
    // comes first so that a byte index is also a column; the resize pads short rows and cuts long
    // ones.
    std::string row = " ";
    if (i < static_cast<int>(rowsUtf8.size())) row += console::cp437(rowsUtf8[i]);
    row.resize(FILE_ROW_LENGTH, ' ');
    // Index i is screen row i + 2 and index p is column p + 1: in rows[1] = " #" the "#" lands at
    // p = 2, giving row 3, column 3. A figure that is not drawn keeps position 0, 0, and if one is
    // drawn twice the last counts.
    for (int p = 1; p < FILE_ROW_LENGTH; ++p) {
      char &c = row[p];
      if (c == '#') {
        playerRow = i + 2;
        playerCol = p + 1;
      } else if (c >= '1' && c <= '3') {
        enemyRow[c - '0'] = i + 2;
        enemyCol[c - '0'] = p + 1;
        c = '*';
      } else if (c == PLAN_BYTE) {
        ++plans;
      }
    }
    bytes += row + "\r\n";
  }
  bytes += numberLine(playerRow) + numberLine(playerCol);
  for (int k = 1; k <= 3; ++k) bytes += numberLine(enemyRow[k]) + numberLine(enemyCol[k]);
  // Only a negative planCount means counting; 0 is written as given.
  bytes += numberLine(planCount >= 0 ? planCount : plans);
  bytes += (title.empty() ? std::string("(none)") : title) + "\r\n";
  return bytes;
}

void writeLevel(const TempDir &dir, const std::string &name, const std::vector<std::string> &rowsUtf8,
                const std::string &title, int planCount) {
  dir.write(name, levelFileBytes(rowsUtf8, title, planCount));
}

std::vector<std::string> planRowLevel(int plans) {
  std::vector<std::string> rows(13);
  rows[1] = " #" + [plans] {
    std::string s;
    for (int i = 0; i < plans; ++i) s += "■";
    return s;
  }();
  std::string floor;
  // 78 cells fill columns 2 to 79, the whole width a drawn row can have.
  for (int i = 0; i < 78; ++i) floor += "═";
  rows[2] = floor;
  // Each enemy in a cell of its own, where it can neither move nor reach
  // the player.
  rows[10] = "═══════";
  rows[11] = "║1║2║3║";
  rows[12] = "═══════";
  return rows;
}

FlowScript &FlowScript::press(const std::string &textUtf8, const std::string &key,
                              std::function<void()> look) {
  progress_->steps.push_back({textUtf8, key, std::move(look), false});
  return *this;
}

// A held step is left only when the text of a following step appears, so a script that ends with
// one never counts as finished.
FlowScript &FlowScript::hold(const std::string &textUtf8, const std::string &key) {
  progress_->steps.push_back({textUtf8, key, {}, true});
  return *this;
}

FlowScript &FlowScript::type(const std::string &textUtf8, const std::string &chars) {
  for (char c : chars) press(textUtf8, std::string(1, c));
  return *this;
}

void FlowScript::install() const {
  // The key source shares the progress with the script, so finished() and waitingFor() follow the
  // run, and the steps stay alive even if the script goes first.
  std::shared_ptr<Progress> progress = progress_;
  console::headless::setKeySource([progress]() -> std::string {
    for (;;) {
      if (progress->next >= progress->steps.size()) return {};
      Step &step = progress->steps[progress->next];
      // Looked at before the held step's own text, which may still be on the screen. If the next
      // step waits for the same text, the held key is therefore not pressed at all.
      bool nextShown = progress->next + 1 < progress->steps.size() &&
                       screenHolds(progress->steps[progress->next + 1].textUtf8);
      if (step.held && nextShown) {
        ++progress->next;
        progress->seenSince = -1;
        continue;
      }
      if (!screenHolds(step.textUtf8)) {
        progress->seenSince = -1;
        return {};
      }
      // A key comes only after its text has been on the screen for a
      // moment, and at most one a moment: keys that emptying the keyboard
      // would drop are typed after it, as a player would.
      double now = console::headless::now();
      if (progress->seenSince < 0) progress->seenSince = now;
      // A text first seen at 10.0 gets no key at 10.0, only at a later poll. A held step keeps
      // seenSince and presses at each new moment; a pressed step clears it, so the next one has to
      // see its text afresh.
      if (now == progress->seenSince || now == progress->lastKeyAt) return {};
      progress->lastKeyAt = now;
      if (!step.held) {
        ++progress->next;
        progress->seenSince = -1;
        // Runs before the program receives the key, so it sees the screen that the key answers. It
        // must not add steps to this script, because step refers into the vector.
        if (step.look) step.look();
      }
      return step.key;
    }
  });
}

bool FlowScript::finished() const { return progress_->next == progress_->steps.size(); }

std::string FlowScript::waitingFor() const {
  if (finished()) return "(finished)";
  return "step " + std::to_string(progress_->next) + " waiting for \"" +
         progress_->steps[progress_->next].textUtf8 + "\"";
}

class ScreenWatch::Forwarder final : public ForwardingBackend {
 public:
  explicit Forwarder(ScreenWatch &watch) : watch_(watch) {}
  // The first time is taken before the wait and the last one after it, so a text shown during a
  // single wait from 5.0 to 8.0 measures 3.0. If the text comes back later, the span includes the
  // gap.
  void idle(double maxSeconds) override {
    bool shown = screenHolds(watch_.text_);
    if (shown && watch_.first_ < 0) {
      watch_.first_ = inner().now();
      for (int row = 1; row <= console::SCREEN_ROWS; ++row)
        watch_.firstScreen_.push_back(console::headless::rowUtf8(row));
    }
    inner().idle(maxSeconds);
    if (shown) watch_.last_ = inner().now();
  }

 private:
  ScreenWatch &watch_;
};

ScreenWatch::ScreenWatch(std::string textUtf8)
    : text_(std::move(textUtf8)), forwarder_(std::make_unique<Forwarder>(*this)) {
  console::installBackend(forwarder_.get());
}

std::string ScreenWatch::firstScreenRow(int row) const {
  if (row < 1 || row > static_cast<int>(firstScreen_.size())) return {};
  std::string text = firstScreen_[row - 1];
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Puts back the headless backend itself, not whichever was installed before. This happens before
// forwarder_ is destroyed, so the console is not left pointing at a dead object.
ScreenWatch::~ScreenWatch() { console::installBackend(&console::headless::backendInstance()); }

}  // namespace twf::test
