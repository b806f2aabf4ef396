// Key decoding on a real terminal: the bytes a terminal sends become the
// console's key strings.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/terminal/pty_child.h"
#include "tests/terminal/support.h"

using twf::test::hexBytes;
using twf::test::PtyChild;
using twf::test::PtyOptions;
using twf::test::reportKeys;

namespace {

// The bytes typed and the key string they must become; the name only labels a failure.
struct KeyCase {
  const char *name;
  std::string bytes;
  std::string key;
};

std::string ext(int scan) { return console::extendedKey(scan); }

// Runs all cases in one child with the given TERM. Each case waits for its report before the next
// bytes are typed, so neighbouring sequences cannot run together. Both sides are compared in hex,
// which keeps control and zero bytes readable and a newline from splitting a report.
void expectKeys(const std::string &term, const std::vector<KeyCase> &cases) {
  PtyOptions options;
  options.term = term;
  PtyChild child(reportKeys, options);
  // Typing starts only once the body has said that it is ready.
  ASSERT_EQ(child.nextReport(), "ready");
  for (const KeyCase &c : cases) {
    SCOPED_TRACE(term + ": " + c.name);
    child.type(c.bytes);
    EXPECT_EQ(child.nextReport(), hexBytes(c.key));
  }
}

}  // namespace

// Covers the plain, application mode and modified forms. In the modified ones the number after the
// semicolon is 1 plus the modifiers, with Shift 1 and Ctrl 4: "\x1b[1;5H" is Ctrl+Home and
// "\x1b[21;2~" is Shift+F10.
TEST(TerminalKeys, XtermSequencesBecomeKeyStrings) {
  expectKeys("xterm-256color", {
                                   {"Up", "\x1bOA", ext(72)},
                                   {"Down", "\x1bOB", ext(80)},
                                   {"Left", "\x1bOD", ext(75)},
                                   {"Right", "\x1bOC", ext(77)},
                                   {"Up in cursor mode", "\x1b[A", ext(72)},
                                   {"Home", "\x1bOH", ext(71)},
                                   {"End", "\x1bOF", ext(79)},
                                   {"PgUp", "\x1b[5~", ext(73)},
                                   {"Insert", "\x1b[2~", ext(82)},
                                   {"Del", "\x1b[3~", ext(83)},
                                   {"Ctrl+Home", "\x1b[1;5H", ext(119)},
                                   {"Ctrl+End", "\x1b[1;5F", ext(117)},
                                   {"Shift+Tab", "\x1b[Z", ext(15)},
                                   {"F1", "\x1bOP", ext(59)},
                                   {"F5", "\x1b[15~", ext(63)},
                                   {"F10", "\x1b[21~", ext(68)},
                                   {"Shift+F1", "\x1b[1;2P", ext(84)},
                                   {"Shift+F2", "\x1b[1;2Q", ext(85)},
                                   {"Shift+F10", "\x1b[21;2~", ext(93)},
                               });
}

// tmux and screen send xterm's modified keys although their terminal
// descriptions do not list them.
TEST(TerminalKeys, TmuxFormsAreKnownWhereTheDescriptionLacksThem) {
  // Each name gets a child of its own, since TERM is set before the body starts. Home and End
  // arrive here as 1~ and 4~, unlike the xterm forms above.
  for (const char *term : {"screen", "tmux-256color"}) {
    expectKeys(term, {
                         {"Shift+F1", "\x1b[1;2P", ext(84)},
                         {"Shift+F2", "\x1b[1;2Q", ext(85)},
                         {"Shift+F5", "\x1b[15;2~", ext(88)},
                         {"Shift+F10", "\x1b[21;2~", ext(93)},
                         {"Ctrl+Home", "\x1b[1;5H", ext(119)},
                         {"Ctrl+End", "\x1b[1;5F", ext(117)},
                         {"Home", "\x1b[1~", ext(71)},
                         {"End", "\x1b[4~", ext(79)},
                         {"F3", "\x1bOR", ext(61)},
                         {"Shift+Tab", "\x1b[Z", ext(15)},
                         {"Del", "\x1b[3~", ext(83)},
                     });
  }
}

// Two different bytes give Enter and two give Backspace, and each pair must end in one key.
// Characters beyond ASCII arrive as UTF-8 and leave as one code page 437 byte: E2 95 90 is U+2550,
// the double line, and becomes CD.
TEST(TerminalKeys, TypedCharactersBecomeOneCharacterKeys) {
  expectKeys("xterm-256color", {
                                   {"letter", "a", "a"},
                                   {"capital", "Z", "Z"},
                                   {"Enter", "\r", "\r"},
                                   {"Ctrl+J as Enter", "\n", "\r"},
                                   {"Backspace as DEL", "\x7f", "\b"},
                                   {"Backspace as BS", "\x08", "\b"},
                                   {"Tab", "\t", "\t"},
                                   {"Esc alone", "\x1b", "\x1b"},
                                   {"accented letter", "\xC3\xA9", "\x82"},
                                   {"box drawing", "\xE2\x95\x90", "\xCD"},
                               });
}

// Reports come in the order of the keys, so b arriving first proves that the three characters
// before it were dropped. The literal is split because "\xBAb" would be read as a single hex
// escape.
TEST(TerminalKeys, CharactersWithoutAKeyStringAreDropped) {
  PtyChild child(reportKeys);
  ASSERT_EQ(child.nextReport(), "ready");
  // The euro sign has no code page 437 form; Ctrl+A and the smiley (which
  // is code 1) would pose as control keys.
  child.type(
      "\xE2\x82\xAC"
      "\x01"
      "\xE2\x98\xBA"
      "b");
  EXPECT_EQ(child.nextReport(), hexBytes("b"));
}

// Esc must not wait the second curses waits by default for a sequence.
TEST(TerminalKeys, EscAloneArrivesAtOnce) {
  PtyChild child(reportKeys);
  // Waiting here keeps the child's start-up out of the times measured below.
  ASSERT_EQ(child.nextReport(), "ready");
  // Repeated, so that an Esc which follows another is timed too.
  for (int i = 0; i < 3; ++i) {
    auto start = std::chrono::steady_clock::now();
    child.type("\x1b");
    ASSERT_EQ(child.nextReport(), hexBytes("\x1b"));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 0.5);  // curses alone would wait a whole second
  }
}

// Both bytes go out in one write, so the decoder finds the letter right behind Esc and must still
// report Esc by itself, with the letter kept for the next key.
TEST(TerminalKeys, EscFollowedByALetterIsTwoKeys) {
  PtyChild child(reportKeys);
  ASSERT_EQ(child.nextReport(), "ready");
  child.type("\x1bq");
  EXPECT_EQ(child.nextReport(), hexBytes("\x1b"));
  EXPECT_EQ(child.nextReport(), hexBytes("q"));
}

// The assignments are made inside the body, which runs in the forked child, so they do not reach
// the other tests. An assigned text arrives as if typed: F1 with "ab" gives two reports, one for
// each character.
TEST(TerminalKeys, AssignedFunctionKeysTypeTheirText) {
  PtyChild child([](int fd) {
    console::setFunctionKey(1, "ab");
    console::setFunctionKey(10, "\r");
    twf::test::reportKeys(fd);
  });
  ASSERT_EQ(child.nextReport(), "ready");
  child.type("\x1bOP");
  EXPECT_EQ(child.nextReport(), hexBytes("a"));
  EXPECT_EQ(child.nextReport(), hexBytes("b"));
  child.type("\x1b[21~");
  EXPECT_EQ(child.nextReport(), hexBytes("\r"));
  // Unassigned and shifted keys keep their scan codes.
  child.type("\x1bOQ");
  EXPECT_EQ(child.nextReport(), hexBytes(ext(60)));
  child.type("\x1b[1;2P");
  // F1 is assigned, but Shift+F1 is a key of its own and still gives 84.
  EXPECT_EQ(child.nextReport(), hexBytes(ext(84)));
}
