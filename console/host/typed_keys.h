// Key strings shared by the backends that get keys as names and text (the
// window, the browser page) rather than as terminal bytes.
#pragma once

#include <string>

namespace console {

// One character of the keyboard layout's text (UTF-8) as a key string:
// printable ASCII as itself, any other character code page 437 has as its
// byte in the upper half, "" for the rest. Only the upper half: a typed
// symbol that looks like a control code must not act as Enter or Backspace.
std::string typedKey(const std::string &character);

// Ctrl with the key of this scan code: only Ctrl+Home and Ctrl+End have a
// key string of their own; "" for the rest.
std::string ctrlKeyOf(int scan);

// The editor's own Ctrl keys, by the letter the layout gives the key (either
// case): Ctrl+Z is code 26, Ctrl+Y and Ctrl+Shift+Z code 25; "" for any
// other press, and for any press with Alt or a system key held.
std::string editingCtrlKey(char letter, bool ctrl, bool shift, bool altOrMeta);

}  // namespace console
