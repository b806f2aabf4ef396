// Key strings as pollKey() returns them.
#pragma once

#include <string>

#include "console/console.h"

namespace twf {

inline const std::string KEY_UP = console::extendedKey(72);
inline const std::string KEY_DOWN = console::extendedKey(80);
inline const std::string KEY_LEFT = console::extendedKey(75);
inline const std::string KEY_RIGHT = console::extendedKey(77);
inline const std::string KEY_HOME = console::extendedKey(71);
inline const std::string KEY_END = console::extendedKey(79);
inline const std::string KEY_PAGE_UP = console::extendedKey(73);
inline const std::string KEY_INSERT = console::extendedKey(82);
inline const std::string KEY_DELETE = console::extendedKey(83);
inline const std::string KEY_CTRL_HOME = console::extendedKey(119);
inline const std::string KEY_CTRL_END = console::extendedKey(117);
inline const std::string KEY_SHIFT_TAB = console::extendedKey(15);
inline const std::string KEY_SHIFT_F2 = console::extendedKey(85);
// n must be 1 to 10: the codes run without a gap from 59 to 68, and 69 is not F11.
inline std::string functionKey(int n) { return console::extendedKey(58 + n); }        // F1-F10
// Same scheme from 84 to 93, so n = 2 gives 85, the code in KEY_SHIFT_F2.
inline std::string shiftFunctionKey(int n) { return console::extendedKey(83 + n); }   // Shift+F1-F10
// Ordinary keys are strings of one character, built with the count form in parentheses; braces
// would make a two-character string of code 1 and the character.
inline const std::string KEY_ENTER(1, '\r');
inline const std::string KEY_ESC(1, '\x1b');
inline const std::string KEY_TAB(1, '\t');
inline const std::string KEY_BACKSPACE(1, '\b');

}  // namespace twf
