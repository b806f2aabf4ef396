// Long random editing through the editor's own loop: drawing, loading,
// saving, clearing, test play and leaving, into a scratch directory. At
// every key the editor's bookkeeping must agree with its rows, and every
// level it saves must read back as the level it held.
//
// TWF_SOAK_KEYS sets the number of keys (the default is a short run for
// every test pass).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/display.h"
#include "common/field_editor.h"
#include "common/glyphs.h"
#include "common/keys.h"
#include "common/level_file.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "editor/editor_loop.h"
#include "editor/state/editor_state.h"
#include "editor/testplay/play_in_editor.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/process_figures.h"

namespace twf::test {
namespace {

namespace hl = console::headless;

// Drives the editor with random keys from a fixed seed and checks its state each time it polls for
// input. The key source installed by runEditorOnce does most of the work: it checks the level's
// bookkeeping, notices finished saves, measures stack depth and then picks a key that fits the
// screen. Runs repeat until the key total is reached or a failure is noted, with counters,
// failures and known file contents carried from run to run while the editor's globals start
// afresh. The test body compares stack and memory use after the warm-up with use at the end.
constexpr long DEFAULT_KEYS = 20000;
// fail drops whatever comes after the third message. The key source ends a run at the first
// failure, so several arise mainly when one look at the directory finds more than one bad file.
constexpr std::size_t MAX_FAILURES = 3;
// 4 << 20 is 4,194,304 bytes, and the stack limit below, 16 << 10, is 16,384 bytes.
constexpr long ALLOWED_RSS_GROWTH = 4L << 20;
constexpr std::ptrdiff_t ALLOWED_STACK_GROWTH = 16 << 10;

// An unset variable, text that is not a number, zero and negative values all fall back to
// DEFAULT_KEYS.
long soakKeys() {
  const char *text = std::getenv("TWF_SOAK_KEYS");
  long keys = text == nullptr ? 0 : std::atol(text);
  return keys > 0 ? keys : DEFAULT_KEYS;
}

// Thrown by the key source to unwind out of runEditor in the middle of a session; runEditorOnce
// catches it and treats it as a normal stop.
struct EndRun {};

// The relations the editor keeps between its counts and its rows.
std::string bookkeepingFault() {
  const LevelData &level = editor.level;
  std::ostringstream out;
  int plans = 0, stars = 0, players = 0;
  for (int i = 1; i <= LEVEL_ROWS; ++i) {
    if (level.rows[i].size() != static_cast<std::size_t>(LEVEL_ROW_LENGTH))
      out << "row " << i << " is " << level.rows[i].size() << " long; ";
    for (char c : level.rows[i]) {
      plans += c == PLAN;
      stars += c == ENEMY;
      players += c == PLAYER;
    }
  }
  if (plans != level.planCount) out << "planCount " << level.planCount << " but " << plans << " plans; ";
  int used = 0;
  for (int k = 1; k <= MAX_ENEMIES; ++k) {
    // Row 0 marks a free slot. Free slots may lie between used ones, so the loop goes through all
    // of them instead of stopping at the first.
    if (level.enemyRow[k] == 0) continue;
    ++used;
    if (levelCharAt(level.enemyRow[k], level.enemyCol[k]) != ENEMY)
      out << "enemy slot " << k << " holds no '*'; ";
    for (int j = k + 1; j <= MAX_ENEMIES; ++j) {
      if (level.enemyRow[j] == level.enemyRow[k] && level.enemyCol[j] == level.enemyCol[k])
        out << "enemy slots " << k << " and " << j << " share a cell; ";
    }
  }
  if (used != editor.enemyCount)
    out << "enemyCount " << editor.enemyCount << " but " << used << " slots used; ";
  // Together with the two checks in the loop this pairs stars and slots one to one: three slots on
  // three different '*' cells and three stars in the rows leave no star without a slot, while a
  // fourth star is reported here.
  if (stars != used) out << stars << " '*' in the rows for " << used << " slots; ";
  if (level.playerRow != 0) {
    if (levelCharAt(level.playerRow, level.playerCol) != PLAYER) out << "no '#' at the player's cell; ";
    if (!editor.playerPlaced) out << "player placed but the flag is clear; ";
  }
  if (players != (level.playerRow != 0 ? 1 : 0)) out << players << " '#' in the rows; ";
  if (editor.editRow < FIRST_EDIT_ROW || editor.editRow > LAST_EDIT_ROW || editor.editCol < FIRST_EDIT_COL ||
      editor.editCol > LAST_EDIT_COL)
    out << "cursor at " << editor.editRow << "," << editor.editCol << "; ";
  return out.str();
}

// A saved file, read with the game's reader, against the level the editor
// held when it saved.
std::string readBackFault(const std::string &name, const LevelData &held) {
  std::ostringstream out;
  PlayLevelFile read;
  try {
    // Both kinds of exception become fault text, so a file that cannot be read is reported with
    // its name and does not break off the run.
    read = readLevelFileForPlay(name);
  } catch (const console::ConsoleError &e) {
    return name + ": console error " + std::to_string(e.number) + " reading it back";
  } catch (const LevelFileDamaged &damaged) {
    return name + ": " + damaged.what();
  }
  for (int i = 1; i <= LEVEL_ROWS; ++i) {
    // The editor's rows carry one extra character at the front that the game's reader does not
    // return, hence substr(1).
    if (read.rows[i] != held.rows[i].substr(1)) out << name << ": row " << i << " differs; ";
  }
  if (read.playerRow != held.playerRow || read.playerCol != held.playerCol) out << name << ": player cell; ";
  for (int k = 1; k <= MAX_ENEMIES; ++k) {
    // Compared slot by slot, so the same enemies in a different order count as a fault too.
    if (read.enemyRow[k] != held.enemyRow[k] || read.enemyCol[k] != held.enemyCol[k])
      out << name << ": enemy " << k << " cell; ";
  }
  if (read.plansLeft != held.planCount) out << name << ": plan count; ";
  return out.str();
}

bool rowOneShows(const std::string &text) { return hl::rowText(1).find(text) != std::string::npos; }

// Recognised by the prompt on row 25. Both the choice of keys and the skipping of bookkeeping
// checks hang on this wording, so a change to the prompt has to be made here as well.
bool inTestPlay() { return hl::rowText(25).find("Press ESC to exit Test Mode") != std::string::npos; }

class EditorSoak : public EditorTest {
 protected:
  std::mt19937 random{20261222u};
  long keysSent = 0;
  long checks = 0;
  long saves = 0;
  long loads = 0;
  long testPlays = 0;
  long programEnds = 0;
  // Address of a local in the test body; it must be set before the first run because the key
  // source subtracts from it.
  const char *stackBase = nullptr;
  std::ptrdiff_t deepestStack = 0;
  std::vector<std::string> failures;
  std::map<std::string, std::string> seenFiles;  // name -> bytes

  // Gives 0 to n - 1. n must be above zero, so pick needs a list that is not empty.
  int roll(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
  const std::string &pick(const std::vector<std::string> &keys) {
    return keys[static_cast<std::size_t>(roll(static_cast<int>(keys.size())))];
  }

  void fail(const std::string &what) {
    if (failures.size() < MAX_FAILURES) failures.push_back(what + "\n" + hl::screenDump());
  }

  // Files that changed since the last look were just saved: the editor
  // still holds what it wrote.
  void checkSavedFiles() {
    for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
      std::string name = entry.path().filename().string();
      if (name.rfind("level", 0) != 0 || entry.path().extension() != ".pic") continue;
      std::string bytes = dir.read(name);
      auto seen = seenFiles.find(name);
      // Saving identical bytes again leaves nothing to tell the save by, so it is neither counted
      // nor read back.
      if (seen != seenFiles.end() && seen->second == bytes) continue;
      // Stored before the check, so a faulty file is reported once and not at each later look.
      seenFiles[name] = bytes;
      ++saves;
      std::string fault = readBackFault(name, editor.level);
      if (!fault.empty()) fail(fault);
    }
  }

  // A key that suits what the screen asks for, now and then any key at all.
  std::string nextKey() {
    static const std::vector<std::string> moves = {KEY_LEFT, KEY_RIGHT,     KEY_UP,        KEY_DOWN,
                                                   KEY_HOME, KEY_END,       KEY_CTRL_HOME, KEY_CTRL_END,
                                                   KEY_TAB,  KEY_SHIFT_TAB, KEY_BACKSPACE};
    static const std::vector<std::string> tiles = {functionKey(1),
                                                   functionKey(2),
                                                   functionKey(3),
                                                   functionKey(4),
                                                   functionKey(5),
                                                   functionKey(6),
                                                   functionKey(7),
                                                   functionKey(8),
                                                   functionKey(9),
                                                   functionKey(10),
                                                   KEY_SHIFT_F2,
                                                   "r",
                                                   " ",
                                                   "m",
                                                   "M",
                                                   "@",
                                                   "?",
                                                   ";"};
    static const std::vector<std::string> commands = {"s", "S", "l", "L", "c", "t", "p", "e"};
    static const std::vector<std::string> play = {KEY_LEFT, KEY_RIGHT, KEY_UP,  KEY_DOWN,
                                                  KEY_UP,   "t",       KEY_HOME};
    static const std::vector<std::string> digits = {"1", "2", "3", "0"};
    // One key in fifty is any printable character, codes 32 to 126, whatever the screen is asking.
    if (roll(50) == 0) return std::string(1, static_cast<char>(32 + roll(95)));
    if (inTestPlay()) return roll(40) == 0 ? KEY_ESC : pick(play);
    if (rowOneShows("Save as Level Number") || rowOneShows("Level Number to Load")) {
      int r = roll(10);
      // Five in ten are digits, four Enter and one Esc, so most prompts are completed and some are
      // abandoned.
      return r < 5 ? pick(digits) : r < 9 ? KEY_ENTER : KEY_ESC;
    }
    if (rowOneShows("Overwrite it")) return roll(4) == 0 ? "n" : "y";
    if (rowOneShows("Screen Title")) {
      int r = roll(8);
      return r < 4 ? std::string(1, static_cast<char>('a' + roll(26))) : r < 7 ? KEY_ENTER : KEY_ESC;
    }
    // Esc leaves the path prompt without typing a new one; only the one-in-fifty key above can put
    // a character there.
    if (rowOneShows("Enter new path")) return KEY_ESC;
    if (rowOneShows("want to clear")) return roll(3) == 0 ? "n" : "y";
    if (rowOneShows("want to exit")) return roll(2) == 0 ? "n" : "y";
    if (hl::rowUtf8(16).find("Please choose 1 or 2") != std::string::npos) return roll(2) == 0 ? "1" : "2";
    // Of a hundred rolls, 45 move the cursor, 51 pick from the tile keys and 4 give a command, so
    // a good deal of drawing happens between commands.
    int r = roll(100);
    if (r < 45) return pick(moves);
    if (r < 96) return pick(tiles);
    const std::string &command = pick(commands);
    // Counts the command keys sent, not loads or test plays that were carried through.
    if (command == "l" || command == "L") ++loads;
    if (command == "t") ++testPlays;
    return command;
  }

  // One run of the editor program, from its start-up until it ends or the
  // keys run out.
  void runEditorOnce(long totalKeys) {
    hl::reset(43200.0, dir.path());
    hl::setIdleLimit(1e9);
    // These globals outlive a run. Without fresh values the next run would begin with the level,
    // cursor and flags of the one before.
    editor = EditorState{};
    switches = PlaySwitches{};
    display = Display{};
    playPolicy = PlayPolicy{};
    testPlayState = TestPlayState{};
    insertMode = false;
    cursorGlyph.clear();
    lastKey.clear();
    bool titlePrompt = false;
    hl::setKeySource([&]() -> std::string {
      // The editor must have closed its files before it waits for input.
      if (console::fileIsOpen()) {
        fail("a key was read with a file open");
        throw EndRun{};
      }
      char probe = 0;
      // The stack is taken to grow downwards, so the distance from stackBase to this local is
      // positive and larger the deeper the poll is nested.
      deepestStack = std::max(deepestStack, stackBase - &probe);
      bool titleNow = rowOneShows("Screen Title");
      // The title prompt going away marks the end of a save. The files are read here, before
      // another key is handed out, because readBackFault compares them with editor.level as it is
      // now.
      if (titlePrompt && !titleNow) checkSavedFiles();
      titlePrompt = titleNow;
      // Test play counts planCount down and moves the cursor, and puts both
      // back when it ends; the relations are the editing screen's.
      std::string fault;
      if (!inTestPlay()) {
        ++checks;
        fault = bookkeepingFault();
      }
      if (!fault.empty()) {
        fail(fault);
        throw EndRun{};
      }
      // Tested after the checks, so the state left by the last key is still examined before the
      // run stops.
      if (keysSent >= totalKeys || !failures.empty()) throw EndRun{};
      // Half the polls find no key, so blinking and waits run as well.
      if (roll(2) == 0) return "";
      ++keysSent;
      return nextKey();
    });
    try {
      hl::RunResult result = hl::run([] { runEditor(); });
      // Reached only when runEditor returned by itself; EndRun and a timeout skip it.
      ++programEnds;
      if (!result.report.empty()) fail("the editor ended with the console's report: " + result.report);
    } catch (const EndRun &) {
    } catch (const hl::VirtualTimeout &) {
      fail("the editor waited without asking for a key");
    }
    // The lambda refers to titlePrompt and totalKeys, which end with this call, so it must not
    // stay installed.
    hl::setKeySource({});
    // Catches a save that was followed by no further poll, while editor.level still holds that
    // level.
    checkSavedFiles();
  }
};

TEST_F(EditorSoak, RandomEditingKeepsTheBookkeepingAndEverySavedFileReadsBack) {
  const long total = soakKeys();
  char base = 0;
  stackBase = &base;
  int runs = 0;
  // The first tenth warms up: files appear, buffers reach their sizes.
  runEditorOnce(total / 10);
  const long rssAfterWarmUp = residentBytes();
  // Copied because deepestStack keeps rising to the maximum of all runs.
  const std::ptrdiff_t deepestEarly = deepestStack;
  // The cap on runs ends the loop if the editor keeps ending without taking keys; the keysSent
  // check below then fails.
  while (keysSent < total && failures.empty() && runs < 100000) {
    runEditorOnce(total);
    ++runs;
  }
  for (const std::string &failure : failures) ADD_FAILURE() << failure;
  std::printf(
      "editor soak: %ld keys, %ld checks, %ld saved files read back, %ld loads, %ld test plays, %d runs\n",
      keysSent, checks, saves, loads, testPlays, runs);
  EXPECT_GE(keysSent, total);
  // This and the next check keep the test from passing when the random keys never led to a save or
  // a test play.
  EXPECT_GT(saves, 0);
  EXPECT_GT(testPlays, 0);
  std::printf("editor soak: deepest stack %td bytes, %td after the warm-up\n", deepestStack, deepestEarly);
  EXPECT_LE(deepestStack - deepestEarly, ALLOWED_STACK_GROWTH);
  // Skipped under the address sanitizer, whose own bookkeeping adds to resident memory, and when
  // the first reading was not above zero.
  if (!UNDER_ADDRESS_SANITIZER && rssAfterWarmUp > 0) {
    long growth = residentBytes() - rssAfterWarmUp;
    std::printf("editor soak: resident memory grew by %ld bytes after the warm-up\n", growth);
    EXPECT_LE(growth, ALLOWED_RSS_GROWTH);
  }
}

}  // namespace
}  // namespace twf::test
