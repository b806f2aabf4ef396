// What the game and the editor say of a run of theirs that was cut off
// (apps/kept_run.h): the box's lines, whether there is anything to go back
// to, and how the game shows paused.
#pragma once

#include "apps/journal_run.h"

namespace twf {

void addGameCutOffHooks(JournalHooks &hooks);
void addEditorCutOffHooks(JournalHooks &hooks);

}  // namespace twf
