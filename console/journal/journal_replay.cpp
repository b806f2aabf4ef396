// The replaying half of the journal: the console's answers from a
// recording, the pace of a watched replay and its scratch copy.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>

#include "console/backend.h"
#include "console/console.h"
#include "console/journal/journal_state.h"
#include "console/temporaries.h"

namespace console::journal::detail {
namespace {

constexpr double PRESENT_EVERY = 1.0 / 30.0;
constexpr double PAUSE_POLL = 0.05;
const std::string KEY_ESC = "\x1b";

std::string where() {
  const JournalState &s = js();
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", s.seconds);
  return "at byte " + std::to_string(s.current.at) + " (" + seconds + " s into the run, after " +
         std::to_string(s.keys) + " keys)";
}

double steadySeconds(SteadyClock::time_point from) {
  return std::chrono::duration<double>(SteadyClock::now() - from).count();
}

void present() {
  backend().present(screen());
  js().lastPresent = SteadyClock::now();
}

[[noreturn]] void leave() {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", js().seconds);
  throw ReplayStop{0, std::string("replay left with Esc ") + seconds + " s into the run"};
}

// The viewer's keys: Esc leaves, any other key pauses until the next key.
void watchViewer() {
  std::deque<std::string> keys;
  backend().fetchKeys(keys);
  if (keys.empty()) return;
  if (std::find(keys.begin(), keys.end(), KEY_ESC) != keys.end()) leave();
  auto pausedAt = SteadyClock::now();
  for (;;) {
    present();
    backend().idle(PAUSE_POLL);
    keys.clear();
    backend().fetchKeys(keys);
    if (std::find(keys.begin(), keys.end(), KEY_ESC) != keys.end()) leave();
    if (!keys.empty()) break;
  }
  js().pausedSeconds += steadySeconds(pausedAt);
}

}  // namespace

[[noreturn]] void outOfStep(const std::string &what) {
  const JournalState &s = js();
  std::string versions;
  if (!s.options.version.empty() && s.options.version != s.recordedVersion)
    versions =
        " (recorded by " + s.program + " " + s.recordedVersion + ", this is " + s.options.version + ")";
  throw ReplayStop{1, "replay out of step " + where() + ": " + what + versions};
}

void applySeed(double seed) {
  JournalState &s = js();
  s.inSeed = true;
  console::seedRandom(seed);
  s.inSeed = false;
}

// The next event that the program asks for; origins and outside seeds are
// taken on the way.
void load(const char *asked) {
  JournalState &s = js();
  for (;;) {
    Event e;
    bool more = false;
    try {
      more = s.reader->next(e);
    } catch (const Damage &damage) {
      s.current.at = damage.at;
      if (damage.cutOff) throw ReplayStop{1, "the recording is cut off " + where() + ": " + damage.what};
      throw ReplayStop{1, "the recording is damaged " + where() + ": " + damage.what};
    }
    if (!more) {
      s.current.at = s.reader->position();
      throw ReplayStop{1, "the recording ends " + where() +
                              " without its end mark (the recorded run was cut off "
                              "there); the program asked for " +
                              asked};
    }
    s.current = e;
    if (e.kind == Kind::Origin) {
      s.origin = e.seed;
      s.originSet = true;
      continue;
    }
    if (e.kind == Kind::OuterSeed) {
      applySeed(e.seed);
      continue;
    }
    s.left = e.count;
    return;
  }
}

const Event &take(std::initializer_list<Kind> kinds, const char *asked) {
  JournalState &s = js();
  if (s.left == 0) load(asked);
  if (std::find(kinds.begin(), kinds.end(), s.current.kind) == kinds.end()) {
    if (s.current.kind == Kind::End)
      outOfStep(std::string("the recorded run ended here, but the program asked for ") + asked);
    outOfStep(std::string("the program asked for ") + asked + ", the recording holds " +
              kindName(s.current.kind));
  }
  --s.left;
  if (s.options.inputLimit > 0 && ++s.served > s.options.inputLimit)
    throw ReplayStop{1, "replay stopped after " + std::to_string(s.options.inputLimit) + " inputs"};
  if (s.options.inputLimit == 0) ++s.served;
  if (s.observer) s.observer(s.current.kind == Kind::Key);
  return s.current;
}

void checkName(const Event &e, const std::string &name, const char *what) {
  if (e.name != name)
    outOfStep(std::string("the program ") + what + " \"" + name + "\", the recording \"" + e.name + "\"");
}

// Waits until the recorded moment has come round at the replay's speed.
void paceTo(double recordedSeconds) {
  JournalState &s = js();
  s.seconds = std::max(s.seconds, recordedSeconds);
  if (!s.options.paced) return;
  if (!s.paceStarted) {
    s.paceStarted = true;
    s.wallStart = SteadyClock::now();
    s.recordedBase = s.seconds;
  }
  double target = (s.seconds - s.recordedBase) / s.options.speed;
  for (;;) {
    watchViewer();
    double elapsed = steadySeconds(s.wallStart) - s.pausedSeconds;
    if (elapsed >= target) break;
    present();
    backend().idle(std::min(target - elapsed, PAUSE_POLL));
  }
  if (steadySeconds(s.lastPresent) >= PRESENT_EVERY) present();
}

void removeScratch() {
  JournalState &s = js();
  if (s.scratch.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(s.scratch, ec);
  letGoTemporary(s.scratch);
  s.scratch.clear();
}

// Where a replay puts a file the run read or wrote: a scratch directory of
// its own, never the user's files.
std::string scratchPath(const std::string &name) {
  JournalState &s = js();
  if (s.scratch.empty()) {
    std::string base = std::filesystem::temp_directory_path().string() + "/twfreplay.XXXXXX";
    if (::mkdtemp(base.data()) == nullptr) throw ReplayStop{1, "replay: cannot make a scratch directory"};
    s.scratch = base;
    holdTemporaryDirectory(base);
  }
  std::string flat = "f_";
  for (char c : name) flat += c == '/' ? '%' : c;
  return s.scratch + "/" + flat;
}

[[noreturn]] void scratchFailed(const ConsoleError &e) {
  throw ReplayStop{1, std::string("replay: the scratch copy failed: ") + e.what()};
}

}  // namespace console::journal::detail
