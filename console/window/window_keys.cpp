/*
 * Turns SDL key presses and text input into the console's key strings. Presses with a fixed string
 * get it from keyStringOfPress, whose empty answer means the press has none; characters come from
 * the text input, which typedCharacters splits and converts one at a time. pressTypesText tells
 * whether text arriving with Alt or Ctrl held counts as typed, and no function here keeps state
 * between calls.
 */
#include "console/window/window_keys.h"

#include "console/console.h"
#include "console/host/typed_keys.h"

namespace console::window {

namespace {

struct ScanOf {
  SDL_Keycode key;
  int scan;
};

// Keys with a scan code of their own; the keypad's arrows and the like count
// only without Num Lock (with it, they type digits through text input).
constexpr ScanOf NAVIGATION[] = {
    {SDLK_UP, 72},  {SDLK_DOWN, 80},   {SDLK_LEFT, 75},     {SDLK_RIGHT, 77},  {SDLK_HOME, 71},
    {SDLK_END, 79}, {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
};
constexpr ScanOf KEYPAD[] = {
    {SDLK_KP_8, 72}, {SDLK_KP_2, 80}, {SDLK_KP_4, 75}, {SDLK_KP_6, 77},      {SDLK_KP_7, 71}, {SDLK_KP_1, 79},
    {SDLK_KP_9, 73}, {SDLK_KP_3, 81}, {SDLK_KP_0, 82}, {SDLK_KP_PERIOD, 83}, {SDLK_KP_5, 76},
};

// Returns 0 for a key the table lacks, which works as "not found" because no entry has scan code
// 0.
int scanOf(const ScanOf *table, std::size_t size, SDL_Keycode key) {
  for (std::size_t i = 0; i < size; ++i) {
    if (table[i].key == key) return table[i].scan;
  }
  return 0;
}

}  // namespace

std::string keyStringOfPress(SDL_Keycode key, Uint16 modifiers) {
  bool shift = (modifiers & KMOD_SHIFT) != 0;
  bool ctrl = (modifiers & KMOD_CTRL) != 0;
  bool alt = (modifiers & KMOD_ALT) != 0;
  bool numLock = (modifiers & KMOD_NUM) != 0;
  if (alt) return "";
  if (key >= SDLK_F1 && key <= SDLK_F10) {
    if (ctrl) return "";
    // F3 is two past F1, so it gives 59 + 2 = 61, or 84 + 2 = 86 with Shift.
    return extendedKey(static_cast<int>(key - SDLK_F1) + (shift ? 84 : 59));
  }
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return ctrl ? "" : "\r";
    case SDLK_ESCAPE:
      return "\x1b";
    case SDLK_BACKSPACE:
      return ctrl ? "" : "\b";
    case SDLK_TAB:
      if (ctrl) return "";
      return shift ? extendedKey(15) : "\t";
    default:
      break;
  }
  int scan = scanOf(NAVIGATION, std::size(NAVIGATION), key);
  if (scan == 0 && !numLock) scan = scanOf(KEYPAD, std::size(KEYPAD), key);
  if (scan == 0) return "";
  return ctrl ? ctrlKeyOf(scan) : extendedKey(scan);
}

std::string typedCharacters(const char *utf8) {
  std::string keys;
  for (const char *p = utf8; *p != '\0';) {
    // Taking the first byte unconditionally guarantees progress even on a stray continuation byte;
    // the closing zero is no continuation byte, so the inner loop cannot run past it.
    const char *start = p++;
    while ((static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++p;
    keys += typedKey(std::string(start, p));
  }
  return keys;
}

bool pressTypesText(SDL_Keycode key, Uint16 modifiers, const char *utf8) {
  if ((modifiers & (KMOD_ALT | KMOD_CTRL)) == 0) return true;
  // The key codes of printable keys are the characters they type unshifted.
  if (key < 32 || key == 127 || (key & SDLK_SCANCODE_MASK) != 0) return true;
  bool shift = (modifiers & KMOD_SHIFT) != 0;
  bool letter = key >= 'a' && key <= 'z';
  // What a shifted key other than a letter types is the layout's secret.
  if (shift && !letter) return false;
  // Ctrl+Shift+R builds "R" from 'r', so text "R" is refused, while "@" arriving with the Q key
  // differs from "q" and is kept.
  std::string own;
  appendUtf8(own, static_cast<char32_t>(shift ? key - 'a' + 'A' : key));
  return !own.empty() && utf8 != own;
}

std::string editingKeyOfPress(SDL_Keycode key, Uint16 modifiers) {
  if (key != SDLK_z && key != SDLK_y) return "";
  return editingCtrlKey(static_cast<char>(key), (modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_SHIFT) != 0,
                        (modifiers & (KMOD_ALT | KMOD_GUI)) != 0);
}

bool isFullScreenToggle(SDL_Keycode key, Uint16 modifiers) {
  return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
}

}  // namespace console::window
