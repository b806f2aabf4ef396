// What the editor says of a run of its own that was cut off.
#include <string>
#include <vector>

#include "apps/cut_off_hooks.h"
#include "editor/state/editor_state.h"

namespace twf {
namespace {

// What a cut-off editor was doing, for the box that offers it.
std::vector<std::string> describeCutOff() {
  const EditorState &e = editor;
  std::string level = e.currentLevelText.empty() ? "a new level" : "level " + e.currentLevelText;
  return {"The level editor was cut off editing " + level + ",",
          "\"" + e.level.title + "\", " + (e.modified ? "not saved." : "saved.")};
}

}  // namespace

void addEditorCutOffHooks(JournalHooks &hooks) {
  hooks.describeCutOff = describeCutOff;
  // Nothing changed since the last save or load: nothing is lost.
  hooks.nothingToGoBackTo = [] { return !editor.modified; };
}

}  // namespace twf
