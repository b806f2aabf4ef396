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

}  // namespace console
