#include "apps/kept_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <vector>

#include "apps/cut_off_box.h"
#include "apps/run_journals.h"
#include "console/backend.h"
#include "console/headless/headless.h"
#include "console/host/program_run.h"
#include "console/journal/journal.h"
#include "console/journal/journal_format.h"

#ifndef TWF_VERSION
#define TWF_VERSION "0"
#endif

namespace twf {
namespace {

namespace journal = console::journal;

// A program handed over to bring back a cut-off run of its own is told
// which, and which program to go back to when the run does not come back.
const char *const RESUME_JOURNAL = "TWF_RESUME_JOURNAL";
const char *const RESUME_RETURN = "TWF_RESUME_RETURN";
// The programs that keep journals: a journal of another is never handed to.
const char *const KEEPING_PROGRAMS[] = {"twfgame", "twfmake"};

const std::string GOES_ON = "Enter goes on, Esc lets it go";
const std::string REFUSED = "Enter keeps it as cut-off.twfr, Esc throws it away";

// Thrown out of the run's body when the run does not come back.
struct StartAfresh {};

std::string takeEnvironment(const char *name) {
  const char *value = std::getenv(name);
  std::string text = value != nullptr ? value : "";
  ::unsetenv(name);
  return text;
}

std::string programPath(const std::string &name) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path(".") : self.parent_path()).string() + "/" + name;
}

bool keepsJournals(const std::string &program) {
  return std::any_of(std::begin(KEEPING_PROGRAMS), std::end(KEEPING_PROGRAMS),
                     [&program](const char *name) { return program == name; });
}

// Ends the run's journal as the run ended: it stays for a cut-off run;
// one that ended by itself goes, or is handed to journalEnded whole.
void endJournal(const RunJournal &run, const JournalHooks &hooks, bool cutOff, int exitStatus) {
  if (cutOff) {
    journal::stop();
    return;
  }
  if (!hooks.journalEnded) removeRunJournal(run);
  if (journal::recording()) {
    journal::finish(exitStatus);
  } else {
    journal::stop();
  }
  if (hooks.journalEnded) hooks.journalEnded(run.path);
}

// Runs body under its journal (recording, or bringing back a cut-off run)
// and ends the journal the way the run ends. A run that ends while it is
// still catching up had nothing to go on from: restart starts afresh.
void runUnderJournal(const RunJournal &run, const JournalHooks &hooks, const std::function<void()> &body,
                     const std::string &restart) {
  try {
    body();
  } catch (const console::ProgramEnded &end) {
    bool replayedToItsEnd = journal::catchingUp() && !end.cutOff;
    endJournal(run, hooks, end.cutOff, end.exitStatus);
    if (replayedToItsEnd) throw console::ProgramEnded{0, restart};
    throw;
  } catch (const console::ConsoleError &error) {
    try {
      console::reportAndEnd(error);
    } catch (const console::ProgramEnded &end) {
      endJournal(run, hooks, false, end.exitStatus);
      throw;
    }
  } catch (const StartAfresh &) {
    throw;
  } catch (const journal::ReplayStop &) {
    throw;
  } catch (...) {
    endJournal(run, hooks, false, 1);
    throw;
  }
  endJournal(run, hooks, false, 0);
}

// The journal reaches the storage that keeps the player's files elsewhere
// (the page's) as it grows.
void keepJournalIn(const RunJournal &run, const JournalHooks &hooks) {
  const RunJournalStorage &storage = runJournalStorage();
  if (storage.keep) {
    std::string path = run.path;
    journal::setKeptJournalSync([path] { runJournalStorage().keep(path); });
    storage.keep(path);
  }
  if (hooks.journalKept) hooks.journalKept(run.path);
}

void freshRun(const ProgramInfo &info, const std::string &directory, const std::function<void()> &body,
              const JournalHooks &hooks) {
  RunJournal run;
  std::string message;
  if (!newRunJournal(directory, run)) {
    body();  // no journal where none can be made: the run goes on as without
    return;
  }
  if (!journal::startKeptJournal(run.fd, info.name, TWF_VERSION, message)) {
    removeRunJournal(run);
    body();
    return;
  }
  keepJournalIn(run, hooks);
  runUnderJournal(run, hooks, body, "");
}

// A journal that cannot bring its run back: the box says why, and the
// player keeps it to watch or lets it go.
void refuse(const RunJournal &run, const std::string &directory, const std::string &reason) {
  std::vector<std::string> lines = {"A run that was cut off cannot go on:"};
  const std::vector<std::string> why = wrapText(journal::printable(reason), BOX_TEXT_WIDTH);
  lines.insert(lines.end(), why.begin(), why.end());
  lines.emplace_back("");
  lines.push_back(REFUSED);
  if (askInBox(lines) == BoxAnswer::Enter) {
    keepAsCutOffRun(run, directory);
  } else {
    removeRunJournal(run);
  }
}

// Where the journal ends, with the run as it stood there: the player
// chooses, and a run in play comes back paused.
void offer(const RunJournal &run, const std::string &directory, const JournalHooks &hooks,
           console::Backend &display) {
  console::installBackend(&display);
  if (hooks.nothingToGoBackTo && hooks.nothingToGoBackTo()) {
    removeRunJournal(run);
    throw StartAfresh{};
  }
  std::vector<std::string> lines;
  if (hooks.describeCutOff) lines = hooks.describeCutOff();
  lines.emplace_back("");
  lines.push_back(GOES_ON);
  if (askInBox(lines) == BoxAnswer::Esc) {
    keepAsCutOffRun(run, directory);
    throw StartAfresh{};
  }
  console::ScreenModel look = console::screen();
  if (hooks.pausedLook && hooks.pausedLook(look)) holdOn(look);
  display.present(console::screen());
}

void resumedRun(RunJournal &run, const ProgramInfo &info, const std::string &directory,
                const std::function<void()> &body, const JournalHooks &hooks, const std::string &restart) {
  console::Backend &display = console::backend();
  std::string message;
  auto caughtUp = [&run, &directory, &hooks, &display] { offer(run, directory, hooks, display); };
  if (!journal::startResume(run.fd, run.text, info.name, TWF_VERSION, caughtUp, message)) {
    refuse(run, directory, message);
    releaseRunJournal(run);
    throw console::ProgramEnded{0, restart};
  }
  run.fd = -1;  // the journal's now
  run.text.clear();
  keepJournalIn(run, hooks);
  // Caught up headless: no tone, nothing shown, no wait.
  console::installBackend(&console::headless::backendInstance());
  try {
    runUnderJournal(run, hooks, body, restart);
  } catch (const StartAfresh &) {
    journal::stop();
    throw console::ProgramEnded{0, restart};
  } catch (const journal::ReplayStop &stopped) {
    console::installBackend(&display);
    refuse(run, directory, stopped.message);
    journal::stop();
    throw console::ProgramEnded{0, restart};
  }
}

// Hands over to the program whose cut-off run this is, to bring it back
// there; returns only when that program cannot be started.
void handOverToBringBack(RunJournal &run, const std::string &self) {
  if (!keepsJournals(run.program)) return;
  const std::string path = programPath(run.program);
  if (::access(path.c_str(), X_OK) != 0) return;
  ::setenv(RESUME_JOURNAL, run.path.c_str(), 1);
  ::setenv(RESUME_RETURN, self.c_str(), 1);
  releaseRunJournal(run);
  console::startNextProgram(path);
  ::unsetenv(RESUME_JOURNAL);
  ::unsetenv(RESUME_RETURN);
}

}  // namespace

bool keepsJournal(const CommandLine &line) {
  const char *value = std::getenv(NO_RESUME_VARIABLE);
  return !line.has("--no-resume") && !(value != nullptr && std::string(value) == "1");
}

int runKeepingJournal(const ProgramInfo &info, const std::string &directory,
                      const std::function<void()> &body, const JournalHooks &hooks,
                      const DisplayRunner &display, const std::string &cutOffRun, bool bringBack) {
  std::string asked = takeEnvironment(RESUME_JOURNAL);
  if (!cutOffRun.empty()) asked = cutOffRun;
  const std::string back = takeEnvironment(RESUME_RETURN);
  RunJournal run;
  bool found = bringBack && (asked.empty() ? findCutOffRun(directory, run) : takeCutOffRun(asked, run));
  if (found && run.program != info.name) {
    if (asked.empty()) handOverToBringBack(run, info.name);
    releaseRunJournal(run);
    found = false;
  }
  const std::string restart = programPath(back.empty() || !keepsJournals(back) ? info.name : back);
  return display([&] {
    if (found) {
      resumedRun(run, info, directory, body, hooks, restart);
    } else {
      freshRun(info, directory, body, hooks);
    }
  });
}

std::string cutOffRunProgram(const std::string &directory, std::string &path) {
  RunJournal run;
  if (!findCutOffRun(directory, run)) return "";
  releaseRunJournal(run);
  path = run.path;
  return run.program;
}

}  // namespace twf
