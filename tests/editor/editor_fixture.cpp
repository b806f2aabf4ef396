/*
 * Runs the level editor against a headless console whose keyboard is a queue of steps. Tests first
 * queue keys and checks, which runs nothing yet; then runUntilOutOfKeys or runUntilStopped takes
 * editing turns, and polls of the empty keyboard pull steps from the queue. The turns end only by
 * an exception: the queue has run dry, the program has ended, or virtual time has passed the idle
 * limit.
 */
#include "tests/editor/editor_fixture.h"

#include "common/display.h"
#include "common/field_editor.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "editor/editor_loop.h"
#include "editor/leave_commands.h"
#include "editor/state/editor_state.h"
#include "game/engine/play_state.h"

namespace twf::test {
namespace {

namespace hl = console::headless;

// Enough entries for the start-up read, with the numbers the editor meets.
std::string errorsDoc() {
  std::string doc;
  const char *known[] = {"53,File not found",         "76,Path not found",         "70,Permission denied",
                         "75,Path/File access error", "62,Input past end of file", "61,Disk full"};
  for (const char *entry : known) doc += std::string(entry) + "\r\n";
  // 51 entries in total: the six above and 45 numbered 1 to 45, which repeat none of the six
  // numbers.
  for (int n = 1; n <= 51 - 6; ++n) doc += std::to_string(n) + ",Message " + std::to_string(n) + "\r\n";
  return doc;
}

std::string rowBytes(const std::string &utf8) {
  // The blank is column 1, so text starts at column 2: "  #" puts the player at index 3, which is
  // column 4. Longer text is cut to the row length.
  std::string row = " " + console::cp437(utf8);
  row.resize(LEVEL_ROW_LENGTH, ' ');
  return row;
}

}  // namespace

void EditorTest::SetUp() {
  hl::reset(43200.0, dir.path());
  hl::setIdleLimit(900);
  editor = EditorState{};
  switches = PlaySwitches{};
  display = Display{};
  insertMode = false;
  cursorGlyph.clear();
  lastKey.clear();
  dir.write("errors.doc", errorsDoc());
  lastKeyAt = hl::now();
  lastSpacing = 0;
  hl::setKeySource([this]() -> std::string {
    if (hl::keysPending()) return "";
    while (!script.empty()) {
      Step &step = script.front();
      if (hl::now() < lastKeyAt + step.spacing) return "";
      if (step.check) {
        // The step leaves the queue before its check runs. The loop then goes on, so a check and
        // the key behind it can be served in one poll.
        std::function<void()> check = std::move(step.check);
        script.pop_front();
        check();
        continue;
      }
      std::string key = std::move(step.key);
      lastSpacing = step.spacing;
      script.pop_front();
      lastKeyAt = hl::now();
      return key;
    }
    // The last key gets its full spacing too before the script counts as used up.
    if (hl::now() < lastKeyAt + lastSpacing) return "";
    throw OutOfKeys{};
  });
}

void EditorTest::startEditor() { twf::startEditor(); }

void EditorTest::keys(const std::vector<std::string> &list) {
  for (const std::string &key : list) script.push_back({key, {}, 0});
}

void EditorTest::type(const std::string &text) {
  for (char c : text) script.push_back({std::string(1, c), {}, 0});
}

void EditorTest::then(std::function<void()> check) {
  double spacing = script.empty() ? 0 : script.back().spacing;
  script.push_back({"", std::move(check), spacing});
}

void EditorTest::thenAfter(double seconds, std::function<void()> check) {
  script.push_back({"", std::move(check), seconds});
}

void EditorTest::spacedKeys(const std::vector<std::string> &list, double spacing) {
  for (const std::string &key : list) script.push_back({key, {}, spacing});
}

bool EditorTest::runUntilOutOfKeys() {
  try {
    for (;;) editingTurn();
  } catch (const OutOfKeys &) {
    return false;
  } catch (const console::ProgramEnded &end) {
    nextProgram = end.nextProgram;
    exitStatus = end.exitStatus;
    return true;
  }
}

// Queue this before the key that starts the wait: the lowered limit has to be in force when the
// wait begins.
void EditorTest::stopAfter(double seconds) {
  then([seconds] { hl::setIdleLimit(seconds); });
}

bool EditorTest::runUntilStopped() {
  try {
    runUntilOutOfKeys();
  } catch (const hl::VirtualTimeout &) {
    hl::setIdleLimit(900);
    return true;
  }
  return false;
}

// The enemy and plan counts are added to what the editor holds, so start from a fresh state. Rows
// and enemy slots count from 1; level row i is screen row i + 1.
void EditorTest::setLevel(const std::vector<std::string> &rowsUtf8) {
  LevelData &level = editor.level;
  for (int i = 1; i <= LEVEL_ROWS; ++i) {
    level.rows[i] = rowBytes(i <= static_cast<int>(rowsUtf8.size()) ? rowsUtf8[i - 1] : "");
    for (int col = 1; col <= LEVEL_ROW_LENGTH; ++col) {
      char c = level.rows[i][col - 1];
      if (c == '#') {
        level.playerRow = i + 1;
        level.playerCol = col;
        editor.playerPlaced = true;
      } else if (c == '*') {
        ++editor.enemyCount;
        level.enemyRow[editor.enemyCount] = i + 1;
        level.enemyCol[editor.enemyCount] = col;
      } else if (c == '\xFE') {
        ++level.planCount;
      }
    }
  }
  editor.modified = true;
  rebuildEditingScreen();
}

std::string shownAt(int row, int col, int length) {
  return console::utf8FromCp437(hl::textAt(row, col, length));
}

int fgAt(int row, int col) { return console::screen().cells[row - 1][col - 1].fg; }
int bgAt(int row, int col) { return console::screen().cells[row - 1][col - 1].bg; }

std::string levelFileBytes(const std::vector<std::string> &rowsUtf8, const std::vector<int> &numbers,
                           const std::string &title) {
  std::string bytes = "\x05\r\n";
  for (int i = 0; i < LEVEL_ROWS; ++i) {
    bytes += rowBytes(i < static_cast<int>(rowsUtf8.size()) ? rowsUtf8[i] : "") + "\r\n";
  }
  // The nine numbers are player row and column, the same pair for three enemies, then the plan
  // count.
  for (int n : numbers) bytes += " " + std::to_string(n) + " \r\n";
  return bytes + title + "\r\n";
}

}  // namespace twf::test
