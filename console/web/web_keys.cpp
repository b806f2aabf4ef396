#include "console/web/web_keys.h"

#include <map>

#include "console/console.h"
#include "console/host/typed_keys.h"

namespace console::web {

namespace {

// Keys with a scan code of their own. Without Num Lock the browser names the
// keypad's keys the same way; with it, they type digits.
int scanOf(const std::string &key) {
  static const std::map<std::string, int> SCANS = {
      {"ArrowUp", 72}, {"ArrowDown", 80}, {"ArrowLeft", 75}, {"ArrowRight", 77}, {"Home", 71},  {"End", 79},
      {"PageUp", 73},  {"PageDown", 81},  {"Insert", 82},    {"Delete", 83},     {"Clear", 76},
  };
  auto found = SCANS.find(key);
  return found == SCANS.end() ? 0 : found->second;
}

// F1-F10 by name: 1-10, else 0.
int functionKeyNumber(const std::string &key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
  int n = 0;
  for (std::size_t i = 1; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return 0;
    n = n * 10 + (key[i] - '0');
  }
  return n >= 1 && n <= 10 && key[1] != '0' ? n : 0;
}

// One Unicode character as UTF-8 (the layout's text), nothing else.
bool oneCharacter(const std::string &key) {
  if (key.empty()) return false;
  auto lead = static_cast<unsigned char>(key[0]);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  return length == key.size();
}

}  // namespace

std::string keyStringOfKeyDown(const std::string &key, int modifiers) {
  bool shift = (modifiers & MOD_SHIFT) != 0;
  bool ctrl = (modifiers & MOD_CTRL) != 0;
  bool alt = (modifiers & MOD_ALT) != 0;
  bool meta = (modifiers & MOD_META) != 0;
  if (oneCharacter(key)) {
    // AltGr comes as Ctrl+Alt on some systems: its text is the layout's.
    bool altGr = ctrl && alt;
    if (meta || (!altGr && (ctrl || alt))) return "";
    return typedKey(key);
  }
  if (alt || meta) return "";
  if (int n = functionKeyNumber(key); n != 0) return ctrl ? "" : extendedKey(n + (shift ? 83 : 58));
  if (key == "Enter") return ctrl ? "" : "\r";
  if (key == "Escape") return "\x1b";
  if (key == "Backspace") return ctrl ? "" : "\b";
  if (key == "Tab") return ctrl ? "" : shift ? extendedKey(15) : "\t";
  int scan = scanOf(key);
  if (scan == 0) return "";
  return ctrl ? ctrlKeyOf(scan) : extendedKey(scan);
}

std::string editingKeyOfKeyDown(const std::string &key, int modifiers) {
  if (key.size() != 1) return "";
  return editingCtrlKey(key[0], (modifiers & MOD_CTRL) != 0, (modifiers & MOD_SHIFT) != 0,
                        (modifiers & (MOD_ALT | MOD_META)) != 0);
}

}  // namespace console::web
