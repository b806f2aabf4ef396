/*
 * Maps typed characters and Ctrl presses to console key strings, with an empty string for a press
 * that has none.
 */
#include "console/host/typed_keys.h"

#include "console/console.h"

namespace console {

std::string typedKey(const std::string &character) {
  if (character.empty()) return "";
  auto lead = static_cast<unsigned char>(character[0]);
  // A lead byte below 128 must be the whole string and printable: "a" passes, Tab (9) and DEL
  // (127) give "".
  if (lead < 0x80) return character.size() == 1 && lead >= 32 && lead < 127 ? character : "";
  std::string code = cp437(character);
  return code.size() == 1 && static_cast<unsigned char>(code[0]) >= 128 ? code : "";
}

std::string ctrlKeyOf(int scan) {
  if (scan == 71) return extendedKey(119);
  if (scan == 79) return extendedKey(117);
  return "";
}

std::string editingCtrlKey(char letter, bool ctrl, bool shift, bool altOrMeta) {
  if (!ctrl || altOrMeta) return "";
  if (letter == 'z' || letter == 'Z') return std::string(1, shift ? '\x19' : '\x1a');
  if (letter == 'y' || letter == 'Y') return std::string(1, '\x19');
  return "";
}

}  // namespace console
