// The page's keydown events, as the browser names them, become the
// console's key strings; presses the programs do not use stay the
// browser's ("").
#include "console/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"

using console::extendedKey;
using console::web::editingKeyOfKeyDown;
using console::web::keyStringOfKeyDown;
using console::web::MOD_ALT;
using console::web::MOD_CTRL;
using console::web::MOD_META;
using console::web::MOD_SHIFT;

namespace {

// One row of either test's table: the browser's name for the key, the modifiers held with it, and
// the key string that must come back, where "" means the press is not taken.
struct KeyCase {
  std::string key;
  // A set of MOD_ bits joined with |, so 0 is a bare press and MOD_CTRL | MOD_ALT has both held.
  int modifiers;
  std::string expected;
};

// Writes a key string as decimal byte values for failure messages, since control codes would be
// unreadable in a log: "\x1b" becomes "[27 ]" and an empty string "[]".
std::string shown(const std::string &key) {
  std::string text;
  // Without the cast, a byte above 127 would print as negative wherever char is signed: 0x82 as
  // -126 instead of 130.
  for (char ch : key) text += std::to_string(static_cast<unsigned char>(ch)) + " ";
  return "[" + text + "]";
}

TEST(WebKeys, EveryKeyOfTheListGivesItsKeyString) {
  // A vector, because the function key rows are appended below. Ctrl or Alt alone usually leaves a
  // press to the browser, but both together still type a character, as the "@" row shows.
  std::vector<KeyCase> cases = {
      {"ArrowUp", 0, extendedKey(72)},
      {"ArrowDown", 0, extendedKey(80)},
      {"ArrowLeft", 0, extendedKey(75)},
      {"ArrowRight", 0, extendedKey(77)},
      {"ArrowUp", MOD_SHIFT, extendedKey(72)},
      {"Home", 0, extendedKey(71)},
      {"End", 0, extendedKey(79)},
      {"Home", MOD_CTRL, extendedKey(119)},
      {"End", MOD_CTRL, extendedKey(117)},
      {"PageUp", 0, extendedKey(73)},
      {"PageDown", 0, extendedKey(81)},
      {"Insert", 0, extendedKey(82)},
      {"Delete", 0, extendedKey(83)},
      {"Clear", 0, extendedKey(76)},
      {"Tab", 0, "\t"},
      {"Tab", MOD_SHIFT, extendedKey(15)},
      {"Backspace", 0, "\b"},
      {"Enter", 0, "\r"},
      {"Escape", 0, "\x1b"},
      {"a", 0, "a"},
      {"A", MOD_SHIFT, "A"},
      {" ", 0, " "},
      {"5", 0, "5"},
      {"~", MOD_SHIFT, "~"},
      {"é", 0, console::cp437("é")},
      {"£", MOD_SHIFT, console::cp437("£")},
      {"@", MOD_CTRL | MOD_ALT, "@"},  // AltGr
      // What stays the browser's.
      {"r", MOD_CTRL, ""},
      {"w", MOD_CTRL, ""},
      {"c", MOD_META, ""},
      {"x", MOD_ALT, ""},
      {"ArrowLeft", MOD_ALT, ""},
      {"ArrowLeft", MOD_CTRL, ""},
      {"PageUp", MOD_CTRL, ""},
      {"F5", MOD_CTRL, ""},
      {"F1", MOD_ALT, ""},
      {"F11", 0, ""},
      {"F12", 0, ""},
      {"F0", 0, ""},
      {"Tab", MOD_CTRL, ""},
      {"Enter", MOD_CTRL, ""},
      {"Backspace", MOD_CTRL, ""},
      {"Shift", MOD_SHIFT, ""},
      {"Dead", 0, ""},
      {"Unidentified", 0, ""},
      {"", 0, ""},
      {"€", 0, ""},  // not in code page 437
      {"☺", 0, ""},  // code page 437's 1, a control code
  };
  // F1 to F10 have consecutive codes, so they are worked out: F1 gives 59 and F10 gives 68, or 84
  // and 93 with Shift. The run stops at 10 because the table expects "" for F11 and F12.
  for (int n = 1; n <= 10; ++n) {
    std::string name = "F" + std::to_string(n);
    cases.push_back({name, 0, extendedKey(58 + n)});
    cases.push_back({name, MOD_SHIFT, extendedKey(83 + n)});
  }
  for (const KeyCase &c : cases) {
    std::string got = keyStringOfKeyDown(c.key, c.modifiers);
    // EXPECT rather than ASSERT, so one wrong row does not hide those after it.
    EXPECT_EQ(got, c.expected) << "\"" << c.key << "\" with modifiers " << c.modifiers << ": got "
                               << shown(got);
  }
}

// The editor's Ctrl keys, whatever case the browser names the letter in;
// with Alt or a system key held they are not the editor's.
TEST(WebKeys, TheEditorsCtrlKeys) {
  // Shift turns Ctrl+Z's 0x1a into 0x19, the same string Ctrl+Y gives with or without Shift. A
  // bare "z" and Ctrl with other keys give "".
  const KeyCase cases[] = {
      {"z", MOD_CTRL, "\x1a"},
      {"Z", MOD_CTRL | MOD_SHIFT, "\x19"},
      {"y", MOD_CTRL, "\x19"},
      {"Y", MOD_CTRL | MOD_SHIFT, "\x19"},
      {"z", 0, ""},
      {"z", MOD_CTRL | MOD_ALT, ""},
      {"z", MOD_CTRL | MOD_META, ""},
      {"x", MOD_CTRL, ""},
      {"ArrowUp", MOD_CTRL, ""},
  };
  for (const KeyCase &c : cases) {
    std::string got = editingKeyOfKeyDown(c.key, c.modifiers);
    EXPECT_EQ(got, c.expected) << "\"" << c.key << "\" with modifiers " << c.modifiers << ": got "
                               << shown(got);
  }
}

}  // namespace
