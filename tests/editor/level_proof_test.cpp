#include "editor/level_proof.h"

#include <gtest/gtest.h>

#include "common/display.h"
#include "common/keys.h"
#include "common/level_file.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "editor/state/editor_state.h"
#include "game/engine/play_state.h"
#include "levelcheck/level_check.h"
#include "tests/editor/editor_fixture.h"

namespace twf::test {
namespace {

namespace hl = console::headless;

// A floor from wall to wall; a plan on it and one shut in a box of walls.
const std::vector<std::string> WALLED_OFF_PLAN = {
    "",
    "     ╔═╗",
    "#  ■ ║■║",
    "═════╚═╝══════════════════════════════════════════════════════════════════════",
};

// A plan to the player's left and one lying in the floor to his right:
// stepping on that one first drops him into a cellar that no jump leaves,
// with the other plan still to take.
const std::vector<std::string> STRANDING_TRAPDOOR = {
    "",      "", " ■#", "════■═════════════════════════════════════════════════════════════════════════",
    "",      "", "",    "   ║ ║",
    "    ═",
};

std::string screenRow(int row) { return console::utf8FromCp437(hl::textAt(row, 1, 80)); }

// The whole screen, cell by cell with colours, the cursor's cell as the
// level holds it (the cursor blinks there).
std::string screenWithColours() {
  std::string text;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      console::Cell cell = console::screen().cells[row - 1][col - 1];
      if (row == editor.editRow && col == editor.editCol)
        cell.ch = static_cast<std::uint8_t>(levelCharAt(row, col));
      text += std::string(1, static_cast<char>(cell.ch)) + std::to_string(cell.fg) + "/" +
              std::to_string(cell.bg) + " ";
    }
    text += "\n";
  }
  return text;
}

struct ProofCase {
  const char *name;
  std::vector<std::string> level;
  const char *line;
  std::vector<CellPos> unreached;  // blinking light red
  CellPos stranded;                // blinking yellow on red; row 0: none
};

const ProofCase PROOF_CASES[] = {
    {"WalledOffPlan", WALLED_OFF_PLAN, "1 of 2 plans cannot be reached; slips not looked at", {{4, 8}}, {}},
    {"StrandingTrapdoor",
     STRANDING_TRAPDOOR,
     "Every plan can be reached; a slip can strand the man",
     {},
     {9, 6}},
    {"NothingWrong", {"", "#  ■", "══════"}, "Every plan can be reached; no slip can strand the man", {}, {}},
};

class ProofTest : public EditorTest, public ::testing::WithParamInterface<ProofCase> {};

TEST_P(ProofTest, MarksShowUntilTheNextKeyPutsEveryCellBack) {
  const ProofCase &c = GetParam();
  startEditor();
  setLevel(c.level);
  editor.editRow = 20;
  editor.editCol = 40;
  std::string before;
  then([&] { before = screenWithColours(); });
  keys({KEY_PROVE});
  then([&] {
    std::string line = c.line;
    line.resize(80, ' ');
    EXPECT_EQ(screenRow(1), line);
    EXPECT_EQ(fgAt(1, 1), 15);
    EXPECT_EQ(bgAt(1, 1), 1);
    for (const CellPos &plan : c.unreached) {
      EXPECT_EQ(shownAt(plan.row, plan.col, 1), "■");
      EXPECT_EQ(fgAt(plan.row, plan.col), 12 + console::BLINK_BIT);
    }
    if (c.stranded.row != 0) {
      EXPECT_EQ(fgAt(c.stranded.row, c.stranded.col), 14 + console::BLINK_BIT);
      EXPECT_EQ(bgAt(c.stranded.row, c.stranded.col), 4);
    }
    // Nothing else on the field changed.
    int marked = 0;
    for (int row = FIRST_EDIT_ROW; row <= LAST_EDIT_ROW; ++row) {
      for (int col = FIRST_EDIT_COL; col <= LAST_EDIT_COL; ++col) {
        if (fgAt(row, col) >= console::BLINK_BIT) ++marked;
      }
    }
    EXPECT_EQ(marked, static_cast<int>(c.unreached.size()) + (c.stranded.row != 0 ? 1 : 0));
  });
  keys({"x"});  // no rule takes it
  then([&] { EXPECT_EQ(screenWithColours(), before); });
  runUntilOutOfKeys();
}

INSTANTIATE_TEST_SUITE_P(Levels, ProofTest, ::testing::ValuesIn(PROOF_CASES),
                         [](const ::testing::TestParamInfo<ProofCase> &param) {
                           return std::string(param.param.name);
                         });

using LevelProofTest = EditorTest;

// The proof is the checker's: what twfcheck reports on the saved file.
TEST_F(LevelProofTest, FindsWhatTheCheckerFindsInTheSavedFile) {
  for (const auto *level : {&WALLED_OFF_PLAN, &STRANDING_TRAPDOOR}) {
    startEditor();
    setLevel(*level);
    writeLevelFile(dir.file("proved.pic"), editor.level);
    LevelCheck fromFile, inEditor;
    hl::runApart([&] { fromFile = checkLevelFile(dir.file("proved.pic")); });
    hl::runApart([&] { inEditor = checkLevel(levelAsPlayed(editor.level), dir.file("proved.pic")); });
    fromFile.seconds = inEditor.seconds = 0;
    EXPECT_EQ(describeCheck(inEditor), describeCheck(fromFile));
    EXPECT_EQ(proofLine(inEditor), proofLine(fromFile));
  }
}

TEST_F(LevelProofTest, TheKeyAfterTheProofActsAsUsual) {
  startEditor();
  setLevel(STRANDING_TRAPDOOR);
  editor.editRow = 20;
  editor.editCol = 40;
  keys({KEY_PROVE, "=", KEY_PROVE, KEY_PROVE, "x"});
  runUntilOutOfKeys();
  EXPECT_EQ(shownAt(20, 40, 1), "═");
  EXPECT_EQ(editor.editCol, 41);
  EXPECT_EQ(shownAt(1, 32, 10), "<L>oad a L");
}

TEST_F(LevelProofTest, WithoutAPlayerItRefusesAsTestPlayDoes) {
  startEditor();
  setLevel({"", "   ■", "══════"});
  stopAfter(1.0);
  keys({KEY_PROVE});
  ASSERT_TRUE(runUntilStopped());
  EXPECT_EQ(shownAt(1, 32, 32), "You forgot to put your man in !!");
  EXPECT_EQ(fgAt(1, 32), 14 + console::BLINK_BIT);
  for (int col = 2; col <= 79; ++col) EXPECT_LT(fgAt(4, col), console::BLINK_BIT);
}

// The editor's own console and settings are as they were: the screen, the
// display's colours, test play's switches, the keys waiting.
TEST_F(LevelProofTest, TheEditorsConsoleAndSettingsStayAsTheyWere) {
  startEditor();
  setLevel(STRANDING_TRAPDOOR);
  switches.stepJumps = true;
  display.tileColor = 7;
  double clockBefore = 0;
  then([&] { clockBefore = hl::now(); });
  keys({KEY_PROVE});
  then([&] {
    EXPECT_TRUE(switches.stepJumps);
    EXPECT_EQ(display.tileColor, 7);
    EXPECT_LT(hl::now() - clockBefore, 1.0);
  });
  runUntilOutOfKeys();
}

}  // namespace
}  // namespace twf::test
