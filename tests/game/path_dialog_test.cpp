/*
 * Types into the path dialog and checks the prefix it leaves in settings and the frame it draws
 * over the menu. Keys are queued or scheduled first, because changePath returns only once the
 * dialog has closed. The table of cases expects Screen::MainMenuDraw whether the entry was
 * accepted or cancelled.
 */
#include "game/shell/path_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/display.h"
#include "common/field_editor.h"
#include "common/keys.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/headless/headless.h"

namespace twf {
namespace {

namespace hl = console::headless;

class PathDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { prepare(); }
  void prepare() {
    hl::reset();
    hl::setIdleLimit(60);
    settings = Settings{};
    display = Display{};
    insertMode = false;
    console::setColor(15, 0);
    console::clearScreen();
  }
};

struct PathCase {
  std::string before;
  std::vector<std::string> keys;
  std::string after;
};

TEST_F(PathDialogTest, TypedTextBecomesThePrefixUnlessCancelledOrEmpty) {
  // "sub/" gets "./" in front, and so does a path with a drive letter, while /t/, ../u and ./w
  // stay as typed. Tab accepts the text just as ENTER does. ESC or an empty field keeps the old
  // prefix.
  const std::vector<PathCase> cases = {
      // A relative path is taken from the working directory.
      {"", {"s", "u", "b", "/", KEY_ENTER}, "./sub/"},
      {"", {"C", ":", "\\", "G", " ", "x", KEY_ENTER}, "./C:\\G x"},  // no separator added
      {"", {"a", "b", KEY_BACKSPACE, KEY_ENTER}, "./a"},
      {"", {"d", KEY_TAB}, "./d"},
      {"", {"/", "t", "/", KEY_ENTER}, "/t/"},
      {"", {".", ".", "/", "u", KEY_ENTER}, "../u"},
      {"", {".", "/", "w", KEY_ENTER}, "./w"},
      {"old/", {"n", "e", "w", KEY_ESC}, "old/"},
      {"old/", {KEY_ENTER}, "old/"},  // cannot be emptied again
      {"old/", {"x", KEY_BACKSPACE, KEY_ENTER}, "old/"},
  };
  for (const PathCase &c : cases) {
    SCOPED_TRACE(c.after);
    prepare();
    settings.pathPrefix = c.before;
    hl::typeKeys(c.keys);
    EXPECT_EQ(changePath(), Screen::MainMenuDraw);
    EXPECT_EQ(settings.pathPrefix, c.after);
  }
}

TEST_F(PathDialogTest, FieldHoldsFortyOneCharacters) {
  // Typed one by one: more keys at once than the type-ahead holds are lost.
  for (int i = 0; i < 45; ++i) hl::scheduleKey("q", hl::now() + 0.05 * i);
  // ENTER comes one step after the last q, 2.25 seconds in. By then 41 of the 45 have been taken
  // and four refused.
  hl::scheduleKey(KEY_ENTER, hl::now() + 0.05 * 45);
  changePath();
  EXPECT_EQ(settings.pathPrefix, "./" + std::string(41, 'q'));
  EXPECT_EQ(hl::textAt(12, 19, 43), std::string(41, 'q') + "  ");
}

TEST_F(PathDialogTest, FrameIsDrawnOverTheMenu) {
  console::setCursor(5, 1);
  console::writeText("above");
  console::setCursor(16, 1);
  console::writeText(std::string(70, 'm'));
  console::setCursor(13, 1);
  // Fills row 13 to the edge, so that the 66 columns the dialog covers can be told from the 14
  // beside them.
  console::writeText(std::string(80, 'm'));
  hl::typeKeys({"z", KEY_ENTER});
  changePath();
  EXPECT_EQ(hl::textAt(5, 1, 5), "above");
  EXPECT_EQ(hl::rowUtf8(7),
            "         ╓───┤ Change Current Path ├─────────────────────────────╖" + std::string(14, ' '));
  EXPECT_EQ(hl::textAt(8, 1, 66),
            console::cp437("         ║                                                       ║"));
  EXPECT_EQ(hl::textAt(9, 1, 66),
            console::cp437("         ║  Please enter new path, or ENTER for no change.       ║"));
  EXPECT_EQ(hl::textAt(12, 1, 66),
            console::cp437("         ║  Path :z                                              ║"));
  // Lines are 66 wide: what the menu had beyond them stays.
  EXPECT_EQ(hl::textAt(13, 67, 14), std::string(14, 'm'));
  EXPECT_EQ(hl::textAt(14, 1, 66),
            console::cp437("         ╙───────────────────────────────────────────────────────╜"));
  EXPECT_EQ(hl::rowText(15), std::string(80, ' '));
  // Row 16 lies below the dialog and has to keep its text.
  EXPECT_EQ(hl::textAt(16, 1, 70), std::string(70, 'm'));
  EXPECT_EQ(console::readCellColor(9, 12), 15);
}

}  // namespace
}  // namespace twf
