// The browser's keydown events as the console's key strings: one character,
// or "\0" followed by a PC scan code, as the other backends deliver them.
// Free of the browser so that the native tests cover it.
#pragma once

#include <string>

namespace console::web {

// KeyboardEvent's modifier flags as the page passes them.
inline constexpr int MOD_SHIFT = 1;
inline constexpr int MOD_CTRL = 2;
inline constexpr int MOD_ALT = 4;
inline constexpr int MOD_META = 8;

// The key string of a press from the event's `key` (the layout's text or
// the key's name) and its modifiers; "" for a press the programs have no
// use for, which the browser then keeps (Ctrl+R, Alt+Left, F11 ...). A
// press that gives a key string is the page's alone: the browser's own use
// of it (F1 help, F5 reload, Backspace back, Tab focus) is prevented.
std::string keyStringOfKeyDown(const std::string &key, int modifiers);

// The editor's Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z (codes 26, 25, 25) from the
// same event; "" for any other press.
std::string editingKeyOfKeyDown(const std::string &key, int modifiers);

}  // namespace console::web
