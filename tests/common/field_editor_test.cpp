// The field editor's key rules, its blinking cursor and the level editor's
// variant.
#include "common/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/keys.h"
#include "common/level_file.h"
#include "console/console.h"
#include "console/headless/headless.h"

namespace twf {
namespace {

using console::headless::textAt;

// Row shared by startField and the expectations that read the cells back, so both must use this
// constant.
constexpr int ROW = 10;

// One table row: the state before the edit, the keys, and the state afterwards. lastCol is a place
// for the cursor and not for text, so a field holds lastCol - firstCol characters: columns 35 to
// 38 take three, and the cursor rests on 38 once they are full.
struct FieldCase {
  const char *name;
  int firstCol, lastCol;
  std::string text;  // shown at firstCol before the edit
  // These go to different places: digitsOnly into editFieldState, insertBefore into insertMode,
  // which lives outside that struct and outlasts a single edit.
  bool digitsOnly, insertBefore;
  std::vector<std::string> keys;  // typed ahead; the last one ends the edit
  std::string wantText;
  int wantCursor;          // column
  // Must be exactly lastCol - firstCol + 1 characters long, 11 for columns 35 to 45. The trailing
  // blanks prove that removed characters were also wiped from the screen.
  std::string wantScreen;  // cells firstCol..lastCol afterwards
  bool wantInsert;
};

// An extended key the editor has no rule for. It must stay above FIELD_CASES, because globals of
// one source file are initialised in order of definition and the table copies this string.
const std::string F1 = console::extendedKey(59);

// The cursor starts behind the text. In the case that inserts "X" and "Y", "abc" starts with the
// cursor on 38; two Lefts bring it to 36, Ins switches the mode, and the two letters push "bc"
// right, giving "aXYbc" with the cursor on 38. In columns 35 to 39 there is room for four
// characters, so there "X" goes in and "Y" is refused.
const FieldCase FIELD_CASES[] = {
    {"typing into an empty field",
     35,
     45,
     "",
     false,
     false,
     {"a", "b", "c", KEY_ENTER},
     "abc",
     38,
     "abc        ",
     false},
    {"a fourth character in a three-character field is refused",
     35,
     38,
     "",
     false,
     false,
     {"a", "b", "c", "d", KEY_ENTER},
     "abc",
     38,
     "abc ",
     false},
    {"at the last column Right, Del, Ins and letters do nothing",
     35,
     38,
     "abc",
     false,
     false,
     {KEY_RIGHT, KEY_DELETE, KEY_INSERT, "x", KEY_ENTER},
     "abc",
     38,
     "abc ",
     false},
    {"at the last column Backspace still acts",
     35,
     38,
     "abc",
     false,
     false,
     {KEY_BACKSPACE, KEY_ENTER},
     "ab",
     37,
     "ab  ",
     false},
    {"at the last column Left still acts",
     35,
     38,
     "abc",
     false,
     false,
     {KEY_LEFT, "x", KEY_ENTER},
     "abx",
     38,
     "abx ",
     false},
    {"tilde, braces and bar are refused, a space is accepted",
     35,
     45,
     "",
     false,
     false,
     {"a", "~", "{", "|", "}", " ", "b", KEY_ENTER},
     "a b",
     38,
     "a b        ",
     false},
    {"characters beyond code 127 are refused",
     35,
     45,
     "",
     false,
     false,
     {"\x82", "\xDB", "a", KEY_ENTER},
     "a",
     36,
     "a          ",
     false},
    {"extended keys not named are ignored",
     35,
     45,
     "ab",
     false,
     false,
     {F1, KEY_HOME, KEY_UP, KEY_DOWN, KEY_ENTER},
     "ab",
     37,
     "ab         ",
     false},
    {"Backspace inside the text does nothing",
     35,
     45,
     "abc",
     false,
     false,
     {KEY_LEFT, KEY_BACKSPACE, KEY_ENTER},
     "abc",
     37,
     "abc        ",
     false},
    {"Backspace at the first column does nothing",
     35,
     45,
     "",
     false,
     false,
     {KEY_BACKSPACE, KEY_ENTER},
     "",
     35,
     "           ",
     false},
    {"Backspace removes the last character",
     35,
     45,
     "abc",
     false,
     false,
     {KEY_BACKSPACE, KEY_BACKSPACE, KEY_ENTER},
     "a",
     36,
     "a          ",
     false},
    {"Del inside the text pulls the tail left",
     35,
     45,
     "abcd",
     false,
     false,
     {KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_DELETE, KEY_ENTER},
     "acd",
     36,
     "acd        ",
     false},
    {"Del behind the text does nothing",
     35,
     45,
     "ab",
     false,
     false,
     {KEY_DELETE, KEY_ENTER},
     "ab",
     37,
     "ab         ",
     false},
    {"Left stops at the first column, Right at the end of the text",
     35,
     45,
     "ab",
     false,
     false,
     {KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, "c", KEY_ENTER},
     "abc",
     38,
     "abc        ",
     false},
    {"typing inside the text overwrites, then appends",
     35,
     45,
     "abc",
     false,
     false,
     {KEY_LEFT, KEY_LEFT, "X", "Y", "Z", KEY_ENTER},
     "aXYZ",
     39,
     "aXYZ       ",
     false},
    {"Ins behind the text stays in overwrite mode",
     35,
     45,
     "ab",
     false,
     false,
     {KEY_INSERT, "c", KEY_LEFT, "X", KEY_ENTER},
     "abX",
     38,
     "abX        ",
     false},
    {"Ins inside a text that is not full inserts",
     35,
     45,
     "abc",
     false,
     false,
     {KEY_LEFT, KEY_LEFT, KEY_INSERT, "X", "Y", KEY_ENTER},
     "aXYbc",
     38,
     "aXYbc      ",
     true},
    {"Ins inside a full text stays in overwrite mode",
     35,
     38,
     "abc",
     false,
     false,
     {KEY_LEFT, KEY_LEFT, KEY_INSERT, "X", KEY_ENTER},
     "aXc",
     37,
     "aXc ",
     false},
    {"insert mode refuses characters once the text is full",
     35,
     39,
     "abc",
     false,
     true,
     {KEY_LEFT, "X", "Y", KEY_ENTER},
     "abXc",
     38,
     "abXc ",
     true},
    {"Ins in insert mode goes back to overwrite",
     35,
     45,
     "abc",
     false,
     true,
     {KEY_LEFT, KEY_INSERT, "X", KEY_ENTER},
     "abX",
     38,
     "abX        ",
     false},
    {"insert mode behind the text appends",
     35,
     45,
     "ab",
     false,
     true,
     {"c", KEY_ENTER},
     "abc",
     38,
     "abc        ",
     true},
    {"digits only refuses other characters but still edits",
     35,
     45,
     "",
     true,
     false,
     {"1", "a", " ", "2", KEY_LEFT, "9", KEY_BACKSPACE, KEY_ENTER},
     "1",
     36,
     "1          ",
     false},
    {"Enter at the last column ends the edit",
     35,
     36,
     "",
     false,
     false,
     {"a", KEY_ENTER},
     "a",
     36,
     "a ",
     false},
};

class FieldEditorTest : public ::testing::Test {
 protected:
  // gtest runs this before each test, and the loops over cases call it again, so that a case does
  // not inherit the mode, cursor glyph, last key or console state of the one before it.
  void SetUp() override {
    console::headless::reset();
    console::headless::setIdleLimit(60);
    insertMode = false;
    cursorGlyph.clear();
    lastKey.clear();
  }

  // Replaces the whole edit state, so flags such as digitsOnly, arrowsLeave and titleText must be
  // set after this call or they are lost. insertMode is not part of that state and stays as it
  // was.
  void startField(int firstCol, int lastCol, const std::string &text) {
    editFieldState = EditField{};
    editFieldState.fieldRow = ROW;
    editFieldState.firstCol = firstCol;
    editFieldState.lastCol = lastCol;
    editFieldState.editText = text;
    // The cursor starts just behind the text: "ab" in a field from column 20 gives 22. A text that
    // fills the field puts it on lastCol.
    editFieldState.cursorCol = firstCol + static_cast<int>(text.size());
    // The edit is handed a field whose text is already visible, so the test has to draw it; the
    // screen expectations depend on these cells.
    console::setCursor(ROW, firstCol);
    console::writeText(text);
  }
};

TEST_F(FieldEditorTest, KeyRules) {
  for (const FieldCase &c : FIELD_CASES) {
    SCOPED_TRACE(c.name);
    SetUp();
    insertMode = c.insertBefore;
    startField(c.firstCol, c.lastCol, c.text);
    editFieldState.digitsOnly = c.digitsOnly;
    console::headless::typeKeys(c.keys);
    editField();
    EXPECT_EQ(editFieldState.editText, c.wantText);
    EXPECT_EQ(editFieldState.cursorCol, c.wantCursor);
    // Both end columns are included, hence the + 1; the extra cell is lastCol itself, which has to
    // stay blank.
    EXPECT_EQ(textAt(ROW, c.firstCol, c.lastCol - c.firstCol + 1), c.wantScreen);
    EXPECT_EQ(insertMode, c.wantInsert);
    EXPECT_EQ(lastKey, c.keys.back());
    EXPECT_FALSE(editFieldState.cancelled);
    // A key still waiting means the edit ended before the last key of the case, even if text and
    // cursor happen to match.
    EXPECT_FALSE(console::headless::keysPending()) << "keys left unread";
  }
}

// One key under test. With ends false the key must be ignored, and the edit runs on to the Enter
// typed after it.
struct EndCase {
  const char *name;
  bool arrowsLeave;
  std::string key;
  bool ends, cancelled;
};

TEST_F(FieldEditorTest, KeysThatEndTheEdit) {
  const EndCase cases[] = {
      {"Enter", false, KEY_ENTER, true, false},
      {"Esc", false, KEY_ESC, true, true},
      {"Tab", false, KEY_TAB, true, false},
      {"Shift+Tab", false, KEY_SHIFT_TAB, true, false},
      {"Up with arrowsLeave", true, KEY_UP, true, false},
      {"Down with arrowsLeave", true, KEY_DOWN, true, false},
      {"Up without arrowsLeave", false, KEY_UP, false, false},
      {"Down without arrowsLeave", false, KEY_DOWN, false, false},
  };
  for (const EndCase &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    startField(20, 30, "ab");
    editFieldState.arrowsLeave = c.arrowsLeave;
    editFieldState.cancelled = true;  // the call must reset it
    // The "x" tells the two outcomes apart. From "ab" with the cursor on 22, Left moves it to 21.
    // If the key ends the edit, "x" stays unread and the result is "ab" at 21; if the key is
    // ignored, "x" overwrites the "b" and Enter leaves "ax" at 22.
    console::headless::typeKeys({KEY_LEFT, c.key, "x", KEY_ENTER});
    editField();
    EXPECT_EQ(lastKey, c.ends ? c.key : KEY_ENTER);
    EXPECT_EQ(editFieldState.cancelled, c.cancelled);
    EXPECT_EQ(editFieldState.cursorCol, c.ends ? 21 : 22);
    EXPECT_EQ(editFieldState.editText, c.ends ? "ab" : "ax");
  }
}

// On the last column the editor ignores letters, Right, Del and Ins. This checks that the keys
// that leave a field are not swallowed along with them, which would trap the user in a full field.
TEST_F(FieldEditorTest, KeysThatEndTheEditAlsoActAtTheLastColumn) {
  const EndCase cases[] = {
      {"Tab", false, KEY_TAB, true, false},
      {"Shift+Tab", false, KEY_SHIFT_TAB, true, false},
      {"Up with arrowsLeave", true, KEY_UP, true, false},
      {"Down with arrowsLeave", true, KEY_DOWN, true, false},
      {"Esc", false, KEY_ESC, true, true},
      {"Enter", false, KEY_ENTER, true, false},
  };
  for (const EndCase &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    startField(35, 38, "abc");  // the cursor stands on column 38
    editFieldState.arrowsLeave = c.arrowsLeave;
    console::headless::typeKeys({c.key});
    editField();
    EXPECT_EQ(lastKey, c.key);
    EXPECT_EQ(editFieldState.cancelled, c.cancelled);
    EXPECT_EQ(editFieldState.cursorCol, 38);
    EXPECT_EQ(editFieldState.editText, "abc");
  }
}

// Esc sets cancelled but does not bring back the earlier text: "12" plus "3" comes back as "123".
// A caller that wants the old value must keep its own copy.
TEST_F(FieldEditorTest, EscReturnsTheTextAsTyped) {
  startField(20, 30, "12");
  console::headless::typeKeys({"3", KEY_ESC});
  editField();
  EXPECT_TRUE(editFieldState.cancelled);
  EXPECT_EQ(editFieldState.editText, "123");
}

// There is deliberately no SetUp between the two edits. The first one switches insert mode on, and
// the second then puts "X" before the "d" instead of over it, with the cursor glyph of that mode.
TEST_F(FieldEditorTest, InsertModeCarriesOverToTheNextField) {
  startField(20, 30, "ab");
  console::headless::typeKeys({KEY_LEFT, KEY_INSERT, KEY_ENTER});
  editField();
  ASSERT_TRUE(insertMode);
  startField(20, 30, "cd");
  console::headless::typeKeys({KEY_LEFT, "X", KEY_ENTER});
  editField();
  EXPECT_EQ(editFieldState.editText, "cXd");
  EXPECT_EQ(cursorGlyph, std::string(1, INSERT_CURSOR));
}

// Samples the cell under the cursor at each empty poll and expects the glyph and the covered
// character to take turns, BLINK_POLLS polls each, starting with the glyph.
TEST_F(FieldEditorTest, CursorBlinksInPhasesOfBlinkPolls) {
  struct Mode {
    bool insert;
    char glyph;
  };
  for (Mode mode : {Mode{false, OVERWRITE_CURSOR}, Mode{true, INSERT_CURSOR}}) {
    SCOPED_TRACE(mode.insert ? "insert" : "overwrite");
    SetUp();
    insertMode = mode.insert;
    startField(20, 30, "abc");
    console::showCursor(true);
    console::headless::typeKeys({KEY_LEFT});  // the cursor now covers "c"
    // The backend asks the source once for every poll of an empty keyboard.
    std::vector<int> seen;
    // An empty string means no key yet. The sample is stored before the size is tested, so the
    // call after 3 * BLINK_POLLS empty answers returns Enter, and seen ends up one longer than the
    // three phases.
    console::headless::setKeySource([&]() -> std::string {
      // The console's own cursor has to be off while the editor draws its glyph.
      EXPECT_FALSE(console::screen().cursorVisible);
      seen.push_back(console::readCell(ROW, 22));
      return seen.size() > 3 * BLINK_POLLS ? KEY_ENTER : std::string();
    });
    editField();
    // An assertion that stops the test, because the loop below indexes seen up to this size.
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(3 * BLINK_POLLS + 1));
    for (int i = 0; i < 3 * BLINK_POLLS; ++i) {
      // Integer division numbers the phases: polls 0 to BLINK_POLLS - 1 are phase 0 and show the
      // glyph, the next BLINK_POLLS are phase 1 and show "c", and phase 2 shows the glyph again.
      bool glyphPhase = (i / BLINK_POLLS) % 2 == 0;
      // Cells read back as non-negative codes. Without the cast, a glyph above 127 would turn
      // negative where char is signed and could not match.
      EXPECT_EQ(seen[i], static_cast<unsigned char>(glyphPhase ? mode.glyph : 'c')) << "poll " << i;
    }
    EXPECT_EQ(console::readCell(ROW, 22), 'c');
    EXPECT_EQ(console::screen().cursorRow, ROW);
    EXPECT_EQ(console::screen().cursorCol, 22);
  }
}

// Calls the wait routine directly, so the test fills in what it works from: the position, the
// character to put back and the glyph to show.
TEST_F(FieldEditorTest, WaitKeyBlinkingRestoresTheCellAndKeepsTheKey) {
  console::setCursor(7, 40);
  console::writeText("X");
  console::showCursor(true);
  editFieldState.fieldRow = 7;
  editFieldState.cursorCol = 40;
  cellUnderCursor = 'X';
  cursorGlyph = std::string(1, OVERWRITE_CURSOR);
  int calls = 0;
  // The key arrives on the fifth call while the glyph is still showing, so the "X" found
  // afterwards proves that the routine itself restores the cell.
  console::headless::setKeySource([&]() -> std::string {
    EXPECT_EQ(console::readCell(7, 40), static_cast<unsigned char>(OVERWRITE_CURSOR));
    return ++calls == 5 ? "q" : std::string();
  });
  waitKeyBlinking();
  EXPECT_EQ(lastKey, "q");
  EXPECT_EQ(console::readCell(7, 40), 'X');
  EXPECT_EQ(console::screen().cursorRow, 7);
  EXPECT_EQ(console::screen().cursorCol, 40);
  EXPECT_FALSE(console::screen().cursorVisible);
}

// The level editor's entry point takes Tab, Shift+Tab and the arrows without leaving the field,
// and keeps the console cursor shown or hidden as it found it.
TEST_F(FieldEditorTest, LevelEditorVariantEndsOnlyOnEnterOrEscAndLeavesTheCursorAlone) {
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible ? "cursor shown" : "cursor hidden");
    SetUp();
    console::showCursor(visible);
    startField(20, 30, "ab");
    // Set to show that this variant disregards the flag; with editField the Up key would end the
    // edit.
    editFieldState.arrowsLeave = true;
    int calls = 0;
    console::headless::typeKeys({KEY_TAB, KEY_SHIFT_TAB, KEY_UP, KEY_DOWN, "c"});
    // Esc comes after a full glyph phase and a full text phase of waiting, so cursor visibility is
    // checked during both.
    console::headless::setKeySource([&]() -> std::string {
      EXPECT_EQ(console::screen().cursorVisible, visible);
      return ++calls == 2 * BLINK_POLLS ? KEY_ESC : std::string();
    });
    editFieldForEditor();
    EXPECT_EQ(lastKey, KEY_ESC);
    EXPECT_TRUE(editFieldState.cancelled);
    EXPECT_EQ(editFieldState.editText, "abc");
    EXPECT_EQ(console::screen().cursorVisible, visible);
  }
}

// A title may come from a file with a comma or a leading blank, kept there
// in double quotes. Whatever is typed or deleted, at any place and in
// either mode, the field keeps a title the file gives back.
TEST_F(FieldEditorTest, TitleFieldKeepsEveryTitleTheFileGivesBack) {
  // The titles cover a comma, a leading blank, a double quote in a title that needs no quoting, a
  // plain one and a lone comma.
  const std::string titles[] = {"a,b", " ab", "a\"b", "ab", ","};
  for (const std::string &title : titles) {
    for (bool insert : {false, true}) {
      // Zero Lefts keeps the cursor behind the text, and as many Lefts as characters puts it on
      // the first one. With 95 characters, two deleting keys and two modes, the five titles make
      // 3298 edits.
      for (int lefts = 0; lefts <= static_cast<int>(title.size()); ++lefts) {
        std::vector<std::string> keys(static_cast<std::size_t>(lefts), KEY_LEFT);
        std::vector<std::string> ends;
        // The loop ends at code 126, so the increment reaches 127 at most and still fits a signed
        // char.
        for (char c = ' '; c <= '~'; ++c) ends.emplace_back(1, c);
        ends.push_back(KEY_DELETE);
        ends.push_back(KEY_BACKSPACE);
        for (const std::string &key : ends) {
          SCOPED_TRACE("[" + title + "] " + std::to_string(lefts) + " left, " + (insert ? "insert " : "") +
                       (key.size() == 1 ? key : "Del/Backspace"));
          SetUp();
          insertMode = insert;
          // Columns 62 to 78 leave room for 16 characters, the same length at which the level file
          // readers cut a title.
          startField(62, 78, title);
          editFieldState.titleText = true;
          std::vector<std::string> typed = keys;
          typed.push_back(key);
          typed.push_back(KEY_ENTER);
          console::headless::typeKeys(typed);
          editFieldForEditor();
          // Example: typing a comma over the "b" of a"b would give a title that needs quotes and
          // also holds one, so the field has to refuse that key.
          EXPECT_TRUE(titleReadsBack(editFieldState.editText)) << "[" << editFieldState.editText << "]";
        }
      }
    }
  }
}

// A double quote is judged by the title it would produce, not by the key alone.
TEST_F(FieldEditorTest, QuoteIsRefusedOnlyWhereTheTitleNeedsTheQuotes) {
  struct Case {
    std::string title;
    std::vector<std::string> keys;
    std::string want;
  };
  // In the last case the cursor starts on 65 and two Lefts bring it to 63, onto the comma.
  // Overwriting it removes the reason for quoting, so the quote is accepted there, while the same
  // key behind "a,b" is refused.
  const Case cases[] = {
      {"a,b", {"\"", KEY_ENTER}, "a,b"},
      {" ab", {KEY_LEFT, "\"", KEY_ENTER}, " ab"},
      {"ab", {"\"", KEY_ENTER}, "ab\""},
      {"a,b", {KEY_LEFT, KEY_LEFT, "\"", KEY_ENTER}, "a\"b"},  // the comma goes, so may the quotes
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    SetUp();
    startField(62, 78, c.title);
    editFieldState.titleText = true;
    console::headless::typeKeys(c.keys);
    editFieldForEditor();
    EXPECT_EQ(editFieldState.editText, c.want);
  }
}

}  // namespace
}  // namespace twf
