/*
 * Starts the level editor as a program whose runs can be recorded, replayed and brought back after
 * a cut-off. main hands programMain the journal hooks and a body that starts the editor with or
 * without a named file. The two cut-off hooks read the global editor record when called, so their
 * answers are those of that moment.
 */
#include <string>
#include <vector>

#include "apps/program_main.h"
#include "console/files/file_places.h"
#include "console/journal/journal.h"
#include "editor/editor_loop.h"
#include "editor/state/editor_state.h"

namespace {

const char *const KEYS =
    "  Arrows, Home, End, Ctrl+Home, Ctrl+End, Tab, Shift+Tab move the cursor.\n"
    "  F1 ladder, F2/Shift+F2 vines, F3/F4 walls, F5 plans, F6 enemy, F7-F10\n"
    "  corners, r rope, m the player, Space and Backspace erase.\n"
    "  l load, s save, p path, c clear, t test play, e leave. A relative path\n"
    "  starts in the directory the editor was started from.\n"
    "  Ctrl+Z undoes the last change, Ctrl+Y (or Ctrl+Shift+Z) redoes it; v proves\n"
    "  the level: every plan reachable? can a slip strand the man? (marks blink\n"
    "  until the next key).\n"
    "  Mouse: a left click puts the cursor on a cell, a drag draws what was last\n"
    "  placed along the way, a right click erases, the wheel moves up and down.\n";

// What a cut-off editor was doing, for the box that offers it.
std::vector<std::string> describeCutOff() {
  const twf::EditorState &e = twf::editor;
  // With "7" in currentLevelText the box says "level 7"; with nothing there, "a new level".
  std::string level = e.currentLevelText.empty() ? "a new level" : "level " + e.currentLevelText;
  return {"The level editor was cut off editing " + level + ",",
          "\"" + e.level.title + "\", " + (e.modified ? "not saved." : "saved.")};
}

}  // namespace

int main(int argc, char **argv) {
  // Filled by position: swapping two of these strings would still compile.
  twf::ProgramInfo info{"twfmake",
                        "The Tarnwickfell level editor.",
                        KEYS,
                        "",
                        "Tarnwickfell Level Editor",
                        "tarnwickfell-editor",
                        "FILE.pic",
                        "edit this level file, anywhere; saving writes it back there"};
  twf::JournalHooks hooks;
  hooks.summary = [] {
    std::string files;
    // Each name brings its own leading space: a.pic and b.pic give "files read a.pic b.pic".
    for (const std::string &name : console::journal::filesRead()) files += " " + name;
    return "files read" + files + "\n";
  };
  hooks.describeCutOff = describeCutOff;
  // Nothing changed since the last save or load: nothing is lost.
  hooks.nothingToGoBackTo = [] { return !twf::editor.modified; };
  // Passing hooks picks the overload that keeps journals; the other one passes a null pointer and
  // only runs the body.
  return twf::programMain(
      argc, argv, info, twf::journalOptions(),
      [](const twf::CommandLine &line) {
        if (line.operand.empty()) twf::runEditor();
        // The operand was made absolute by programMain, or comes from the recorded start in a
        // replay that holds one.
        twf::runEditorOn(console::fromWorkingDirectory(line.operand));
      },
      hooks);
}
