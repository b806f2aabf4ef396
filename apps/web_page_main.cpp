// The browser page: the game, the level editor and the introduction in one
// page. A hand-over starts the other program in the same page; the page's
// buttons, a dropped recording or ?replay=URL end the program running and
// start what was asked for. Every run is recorded, for the page's "save".
#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "apps/command_line.h"
#include "apps/cut_off_hooks.h"
#include "apps/data_places.h"
#include "apps/journal_run.h"
#include "apps/kept_run.h"
#include "apps/run_journals.h"
#include "common/boxes.h"
#include "common/display.h"
#include "common/error_messages.h"
#include "common/field_editor.h"
#include "common/level_file.h"
#include "common/settings.h"
#include "console/backend.h"
#include "console/console.h"
#include "console/files/file_places.h"
#include "console/headless/headless.h"
#include "console/host/program_run.h"
#include "console/journal/journal.h"
#include "console/journal/journal_format.h"
#include "console/web/web_backend.h"
#include "console/web/web_storage.h"
#include "editor/editor_loop.h"
#include "editor/state/editor_state.h"
#include "editor/testplay/play_in_editor.h"
#include "game/engine/play_state.h"
#include "game/flow/high_score_table.h"
#include "game/flow/run_state.h"
#include "game/shell/start_game.h"
#include "intro/intro_state.h"
#include "intro/introduction.h"

namespace {

namespace web = console::web;

// runProgram finds the programs the page carries here, by name.
const char *const PROGRAM_DIRECTORY = "/programs";
const char *const RECORDING_DIRECTORY = "/recordings";
const char *const WATCH_PATH = "/watched.twfr";

struct PageProgram {
  const char *name;
  void (*body)();
};

// The level file a shared link brought, which the game plays at once.
std::string sharedLevelFile;
// The program on the page now ("" between programs).
std::string runningProgram;

const PageProgram PROGRAMS[] = {
    {"twfgame", [] { twf::startGame(); }},
    {"twfmake", [] { twf::runEditor(); }},
    {"zavadade", [] { twf::runIntroduction(); }},
};

const PageProgram PLAY_SHARED_LEVEL = {"twfgame", [] {
                                         twf::runState.levelFile = sharedLevelFile;
                                         twf::startGameWithLevelFile();
                                       }};

const PageProgram *programNamed(const std::string &name) {
  const auto *found = std::find_if(std::begin(PROGRAMS), std::end(PROGRAMS),
                                   [&name](const PageProgram &program) { return name == program.name; });
  return found == std::end(PROGRAMS) ? nullptr : found;
}

void placePrograms() {
  ::mkdir(PROGRAM_DIRECTORY, 0755);
  for (const PageProgram &program : PROGRAMS) {
    std::string path = std::string(PROGRAM_DIRECTORY) + "/" + program.name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0755);
    if (fd >= 0) ::close(fd);
  }
  console::setProgramDirectory(PROGRAM_DIRECTORY);
}

// The program a recording is of, or "" when it is none; only its first
// line is read.
std::string recordedProgram(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::getline(in, line);
  console::journal::Reader reader(line + "\n");
  console::journal::Header header;
  std::string message;
  return reader.readHeader(header, message) ? header.program : "";
}

// Why a recording the page was given cannot be watched, or "".
std::string watchProblem(const std::string &path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "The recording could not be read.";
  if (programNamed(recordedProgram(path)) == nullptr)
    return "This is no recording of the game, the editor or the introduction.";
  if (st.st_size > console::journal::recordingLimitBytes())
    return "This recording is too long to watch: a recording holds at most " +
           std::to_string(console::journal::recordingLimitBytes() / (1024 * 1024)) + " MiB.";
  return "";
}

// Every program on the page starts from the records a new process would
// have: one run's state must not reach the next (a second replay of the
// same run would go out of step at once).
void freshProgramRecords() {
  twf::errorMessages = twf::ErrorMessageTable{};
  twf::settings = twf::Settings{};
  twf::boxFrame = twf::BoxFrame{};
  twf::editFieldState = twf::EditField{};
  twf::insertMode = false;
  twf::cursorGlyph.clear();
  twf::charsAfterCursor = 0;
  twf::cellUnderCursor = ' ';
  twf::lastKey.clear();
  twf::display = twf::Display{};
  twf::runState = twf::RunState{};
  twf::highScores = twf::HighScoreTable{};
  twf::allowedNameChars.clear();
  twf::play = twf::PlayState{};
  twf::switches = twf::PlaySwitches{};
  twf::editor = twf::EditorState{};
  twf::testPlayState = twf::TestPlayState{};
  twf::intro = twf::IntroState{};
}

struct Outcome {
  std::string next;  // the program handed over to, or ""
  std::string report;
};

// The game and the editor keep their journal in the page's storage; a run
// cut off (the tab closed or reloaded) is offered at the next start.
bool keepsJournal(const PageProgram &program) {
  return &program != &PLAY_SHARED_LEVEL &&
         (std::string(program.name) == "twfgame" || std::string(program.name) == "twfmake");
}

// Runs one program on the page, recording it or watching a recording; the
// game or the editor brings back a cut-off run of either first.
Outcome runOnPage(const PageProgram &asked, const std::string &watching) {
  const PageProgram *chosen = &asked;
  std::string cutOffRun;
  if (watching.empty() && keepsJournal(asked)) {
    const std::string of = twf::cutOffRunProgram(twf::BROWSER_PLAYER_DIRECTORY, cutOffRun);
    if (const PageProgram *other = programNamed(of); other != nullptr && keepsJournal(*other)) {
      chosen = other;
    } else {
      cutOffRun.clear();
    }
  }
  const PageProgram &program = *chosen;
  Outcome outcome;
  twf::DisplayRunner display = [&](const std::function<void()> &body) {
    console::installBackend(&web::webBackend());
    console::resetConsoleState();
    freshProgramRecords();
    web::setProgramRunning(true);
    runningProgram = watching.empty() ? program.name : "";
    web::showProgram(program.name, !watching.empty());
    console::ProgramEnded end = console::runProgramBody(body, outcome.report);
    web::setProgramRunning(false);
    runningProgram.clear();
    web::showProgram("", false);
    if (!end.nextProgram.empty()) outcome.next = std::filesystem::path(end.nextProgram).filename().string();
    if (outcome.next.empty()) web::webBackend().shutdown(console::screen(), outcome.report);
    return end.exitStatus;
  };
  twf::ProgramInfo info{program.name, "", "", "", "", "", "", ""};
  if (watching.empty() && keepsJournal(program)) {
    twf::JournalHooks hooks;
    if (std::string(program.name) == "twfgame") {
      twf::addGameCutOffHooks(hooks);
    } else {
      twf::addEditorCutOffHooks(hooks);
    }
    hooks.journalKept = [&program](const std::string &path) { web::offerRecording(path, program.name); };
    // A run that ended is kept whole for "Save recording", in the page
    // alone.
    hooks.journalEnded = [&program](const std::string &path) {
      ::mkdir(RECORDING_DIRECTORY, 0755);
      const std::string kept = std::string(RECORDING_DIRECTORY) + "/" + program.name + ".twfr";
      if (::rename(path.c_str(), kept.c_str()) != 0) ::unlink(path.c_str());
      // Offered before the storage is told, which lets the page's buttons in.
      web::offerRecording(kept, program.name);
      web::forgetFile(path);
    };
    // A run of the other program not brought back starts the one asked for.
    if (&program != &asked) ::setenv("TWF_RESUME_RETURN", asked.name, 1);
    twf::runKeepingJournal(info, twf::BROWSER_PLAYER_DIRECTORY, program.body, hooks, display, cutOffRun);
    return outcome;
  }
  twf::CommandLine line;
  if (watching.empty()) {
    ::mkdir(RECORDING_DIRECTORY, 0755);
    std::string path = std::string(RECORDING_DIRECTORY) + "/" + program.name + ".twfr";
    line.given.emplace_back("--record", path);
    web::offerRecording(path, program.name);
  } else {
    line.given.emplace_back("--replay", watching);
    // ?replay=URL&speed=N watches N times faster.
    if (std::string speed = web::pageQuery("speed"); !speed.empty())
      line.given.emplace_back("--speed", speed);
  }
  int status = twf::runJournalled(line, info, program.body, twf::JournalHooks{}, display);
  if (status != 0 && outcome.report.empty() && !watching.empty())
    outcome.report = "This recording cannot be watched here.";
  return outcome;
}

// A shared level (decoded by the page into path): kept among the player's
// levels under the first number no level has (or the number of the same
// level kept before), and that file's name returned; "" for one that is no
// level the game can play.
std::string keepSharedLevel(const std::string &path, const twf::DataPlaces &places) {
  bool playable = false;
  console::headless::runApart([&] {
    try {
      twf::readLevelFileForPlay(path);
      playable = true;
    } catch (const twf::LevelFileDamaged &) {
    } catch (const console::ConsoleError &) {
    }
  });
  if (!playable) return "";
  auto bytesOf = [](const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string bytes = bytesOf(path);
  // Each number as the storage has it now, under the lock on the player's
  // levels across the tabs (the page's "Import" takes it too): another tab
  // may have saved a level since this one loaded.
  web::lockAcrossTabs(places.playerDirectory);
  std::string chosen;
  for (int n = 1; chosen.empty(); ++n) {
    const std::string name = twf::levelFileName(std::to_string(n));
    const std::string kept = places.playerDirectory + "/" + name;
    web::refreshFile(kept);
    const bool taken =
        std::filesystem::exists(kept) || std::filesystem::exists(places.shippedDirectory + "/" + name);
    if (taken && bytesOf(kept) != bytes) continue;
    if (!taken) {
      std::ofstream out(kept, std::ios::binary);
      out << bytes;
      if (!out.flush() || !web::keepFile(kept)) break;
    }
    chosen = kept;
  }
  web::unlockAcrossTabs(places.playerDirectory);
  return chosen;
}

// The level being edited as its file, for the page's "Share level": ""
// unless the editor runs with a level that could be saved.
std::string editedLevelText() {
  const twf::EditorState &e = twf::editor;
  if (runningProgram != "twfmake" || e.level.playerRow == 0 || e.level.planCount == 0 ||
      e.enemyCount != twf::MAX_ENEMIES)
    return "";
  return twf::levelFileText(e.level);
}

}  // namespace

extern "C" {

// The level being edited, for the page; length 0 when there is none to share.
EMSCRIPTEN_KEEPALIVE const char *twf_edited_level() {
  static std::string text;
  text = editedLevelText();
  return text.data();
}
EMSCRIPTEN_KEEPALIVE int twf_edited_level_length() { return static_cast<int>(editedLevelText().size()); }
EMSCRIPTEN_KEEPALIVE const char *twf_player_directory() { return twf::BROWSER_PLAYER_DIRECTORY; }
EMSCRIPTEN_KEEPALIVE const char *twf_shipped_directory() { return twf::BROWSER_SHIPPED_DIRECTORY; }

}  // extern "C"

int main() {
  twf::DataPlaces places = twf::browserDataPlaces();
  web::openStorage(places.playerDirectory);
  twf::useDataPlaces(places);
  placePrograms();
  twf::setRunJournalStorage({web::holdRun, web::runHeldElsewhere,
                             [](const std::string &path) { web::keepFile(path); }, web::forgetFile});
  web::setWatchCheck(watchProblem);
  web::setSharedLevelCheck([places](const std::string &path) { return keepSharedLevel(path, places); });

  web::Request asked = web::firstRequest(WATCH_PATH);
  for (;;) {
    std::string name = asked.kind == web::PageRequest::Introduction ? "zavadade" : "twfgame";
    std::string watching;
    const PageProgram *program = nullptr;
    if (asked.kind == web::PageRequest::PlayLevel) {
      sharedLevelFile = asked.path;
      program = &PLAY_SHARED_LEVEL;
    }
    if (asked.kind == web::PageRequest::Watch) {
      watching = asked.path;
      name = recordedProgram(watching);
    }
    if (program == nullptr) program = programNamed(name);
    Outcome outcome = runOnPage(program != nullptr ? *program : PROGRAMS[0], watching);
    // Hand-overs follow one another until a program ends or the page asks.
    asked = web::takeRequest();
    while (asked.kind == web::PageRequest::None && programNamed(outcome.next) != nullptr) {
      outcome = runOnPage(*programNamed(outcome.next), "");
      asked = web::takeRequest();
    }
    if (asked.kind == web::PageRequest::None) asked = web::waitForRequest();
  }
}
