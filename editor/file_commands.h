// Loading, saving and the path prompt on the command line, and the editor's
// error handler.
#pragma once

#include <string>

#include "editor/editing_screen.h"

namespace twf {

// The characters that may start a title over an offered one: every
// printable character but the double quote, "+", "@", "^", "_" and "~",
// and neither the blank nor the comma, which a title line would lose on
// reading.
inline const std::string TITLE_FIRST_CHARS = [] {
  std::string chars;
  for (char c = ' '; c <= '~'; ++c) {
    if (std::string("\"+@^_~ ,").find(c) == std::string::npos) chars += c;
  }
  return chars;
}();

// The error handler ends a failing command by throwing this back to the
// editing loop, which takes the screen back as named.
struct ResumeEditing {
  Reentry reentry;
};

// The save command's existence test found no file: saving goes ahead.
struct SaveTargetMissing {};

Reentry loadLevelCommand();
// Reads a level file into the editor as the load command does, number
// becoming the level number shown; false when the level stayed as it was
// (reentry then says how the screen comes back).
bool loadLevelFile(const std::string &name, const std::string &number, Reentry &reentry);
Reentry saveLevelCommand();
Reentry enterPath();

// The first key on a prompt that offers a remembered text.
enum class Offer {
  Taken,      // Enter: the offered text as it stands
  Cancelled,  // Esc
  Restarted,  // a fitting first key replaced the text; editing follows
  Kept,       // any other key: editing follows with the offered text
};
Offer offerThenEdit(int col, bool (*fits)(char));

// Asks for the title and returns the title line to store.
std::string askTitle();

void handleEditorError(int errorNumber);

// pathPrefix + the level file name of the number as typed.
std::string editorLevelFileName(const std::string &numberText);

}  // namespace twf
