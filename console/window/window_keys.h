// SDL keyboard events as the console's key strings: one character, or "\0"
// followed by a PC scan code, as the terminal backend delivers them.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace console::window {

// The key string of a key press that has one of its own (arrows, F1-F10,
// Shift+F1-F10, Home, End, Ctrl+Home, Ctrl+End, PgUp, PgDn, Insert, Del,
// Enter, Esc, Tab, Shift+Tab, Backspace, the keypad without Num Lock); ""
// for the rest. Printable characters come from text input instead, so that
// the keyboard layout is honoured.
std::string keyStringOfPress(SDL_Keycode key, Uint16 modifiers);

// The key strings of SDL text input (UTF-8): each character that code page
// 437 has, control codes excepted, as its one byte.
std::string typedCharacters(const char *utf8);

// Whether the text input that follows a key press is typed text. With Alt
// or Ctrl held it is not when it is only the key's own character (Alt+R
// gives "r"; the PC had a key of its own for Alt+R); a character that the
// layout gives only with the modifier (AltGr+Q is "@" on a German
// keyboard) still is.
bool pressTypesText(SDL_Keycode key, Uint16 modifiers, const char *utf8);

// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z for the editor (codes 26, 25, 25); "".
std::string editingKeyOfPress(SDL_Keycode key, Uint16 modifiers);

// Alt+Enter: the window's own key, never passed to the program.
bool isFullScreenToggle(SDL_Keycode key, Uint16 modifiers);

}  // namespace console::window
