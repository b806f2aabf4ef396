/*
 * Stands in for a real screen and keyboard with one static HeadlessState, shared by the backend
 * object and the free functions. Keys wait in a list sorted by due time; fetchKeys moves the due
 * ones to the console's queue, and idle advances the clock towards the next. Tones, bells and
 * status lines are only logged, and the read-back helpers take their text from the console's
 * cells. reset() wipes settings as well as logs, so a clock, idle limit or key source has to be
 * set after it.
 */
#include "console/headless/headless.h"

#include <algorithm>
#include <cmath>

#include "console/services.h"
#include "console/state.h"

namespace console::headless {
namespace {

constexpr double SECONDS_PER_DAY = 86400.0;
// Floor for a requested rest: a program that idles for zero seconds still moves the clock and so
// can reach the idle limit.
constexpr double MIN_STEP = 0.0001;
// A program that reads the keyboard this often without virtual time moving
// (play at delay 0 with no key to come) would never reach the idle limit.
constexpr long READS_WITHOUT_TIME = 10'000'000;

struct ScheduledKey {
  std::string key;
  // Compared with the unwrapped virtualTime: after a start at 86390, a key meant for ten seconds
  // past midnight needs 86410, as 10 would be due at once.
  double at;
};

struct HeadlessState {
  double virtualTime = 43200.0;  // unwrapped; now() wraps at midnight
  // Runs on from the last reset or setIdleLimit; a delivered key does not restart it, so the limit
  // covers the whole run, not a single wait.
  double elapsed = 0.0;
  double idleLimit = 0.0;
  bool mono = false;
  std::vector<ScheduledKey> scheduled;
  std::function<std::string()> source;
  std::vector<ToneRecord> tones;
  int bells = 0;
  long readsWithoutTime = 0;
  std::vector<std::string> statuses;
};

HeadlessState &hs() {
  static HeadlessState h;
  return h;
}

void advance(double seconds) {
  HeadlessState &h = hs();
  h.virtualTime += seconds;
  h.elapsed += seconds;
  h.readsWithoutTime = 0;
  if (h.idleLimit > 0 && h.elapsed > h.idleLimit) throw VirtualTimeout{h.elapsed};
}

class HeadlessBackend final : public Backend {
 public:
  double now() override { return std::fmod(hs().virtualTime, SECONDS_PER_DAY); }
  // Like a terminal, a rest ends when a key arrives: here at the moment a
  // scheduled key is due, so the clock reads the same as it would live.
  void idle(double maxSeconds) override {
    const HeadlessState &h = hs();
    double rest = std::max(maxSeconds, MIN_STEP);
    // The list is sorted, so the first key not yet due is the nearest: at 100 with a key at 100.5,
    // idle(2) rests 0.5 seconds.
    for (const ScheduledKey &k : h.scheduled) {
      if (k.at <= h.virtualTime) continue;  // due already, for the next fetch
      rest = std::min(rest, k.at - h.virtualTime);
      break;
    }
    advance(rest);
  }
  void fetchKeys(std::deque<std::string> &queue) override {
    HeadlessState &h = hs();
    if (h.idleLimit > 0 && ++h.readsWithoutTime > READS_WITHOUT_TIME) throw VirtualTimeout{h.elapsed};
    double t = h.virtualTime;
    auto it = h.scheduled.begin();
    while (it != h.scheduled.end() && it->at <= t) {
      queue.push_back(it->key);
      it = h.scheduled.erase(it);
    }
    // The source gives at most one key a fetch, and only when nothing waits here or in the
    // console, so it is not drained ahead of the program.
    if (queue.empty() && state().keys.empty() && h.source &&
        (h.scheduled.empty() || h.scheduled.front().at > t)) {
      std::string key = h.source();
      if (!key.empty()) queue.push_back(key);
    }
  }
  void present(const ScreenModel &) override {}
  void startTone(double frequency, double seconds) override {
    // The start time is the wrapped one, so tones logged across midnight do not ascend.
    hs().tones.push_back({frequency, seconds * CLOCK_STEPS_PER_SECOND, now()});
  }
  void stopTone() override {}
  void bell() override { ++hs().bells; }
  bool monochrome() override { return hs().mono; }
  void showStatus(const std::string &status) override { hs().statuses.push_back(status); }
  void shutdown(const ScreenModel &, const std::string &) override {}
};

}  // namespace

Backend &backendInstance() {
  static HeadlessBackend b;
  return b;
}

void reset(double startSeconds, const std::string &fileRoot) {
  hs() = HeadlessState{};
  hs().virtualTime = startSeconds;
  installBackend(&backendInstance());
  resetConsoleState();
  setFileRoot(fileRoot);
}

void runApart(const std::function<void()> &body) {
  // Copies everything before the reset below; the destructor puts it back on a normal return and
  // also when an exception leaves body. Files body left open are closed first, while its own
  // console state is still in place.
  struct PutBack {
    ConsoleState console = state();
    HeadlessState headless = hs();
    Backend *shownOn = &backend();
    Services *answeredBy = &services();
    ~PutBack() {
      closeFilesQuietly();
      state() = std::move(console);
      hs() = std::move(headless);
      installBackend(shownOn);
      installServices(answeredBy == &liveServices() ? nullptr : answeredBy);
    }
  } putBack;
  installServices(nullptr);
  reset();
  body();
}

void setClock(double secondsSinceMidnight) { hs().virtualTime = secondsSinceMidnight; }
double now() { return std::fmod(hs().virtualTime, SECONDS_PER_DAY); }
void setMonochrome(bool mono) { hs().mono = mono; }
void setIdleLimit(double virtualSeconds) {
  hs().idleLimit = virtualSeconds;
  hs().elapsed = 0.0;
}

void typeKey(const std::string &key) { scheduleKey(key, hs().virtualTime); }
void typeKeys(const std::vector<std::string> &keys) {
  for (const auto &k : keys) typeKey(k);
}
void typeText(const std::string &text) {
  for (char c : text) typeKey(std::string(1, c));
}
void scheduleKey(const std::string &key, double atSeconds) {
  auto &list = hs().scheduled;
  // upper_bound puts a key behind those due at the same time, so the characters of typeText arrive
  // in the order typed.
  auto pos = std::upper_bound(list.begin(), list.end(), atSeconds,
                              [](double t, const ScheduledKey &k) { return t < k.at; });
  list.insert(pos, ScheduledKey{key, atSeconds});
}
void setKeySource(std::function<std::string()> source) { hs().source = std::move(source); }
bool keysPending() { return !hs().scheduled.empty(); }

const std::vector<ToneRecord> &tones() { return hs().tones; }
void clearTones() { hs().tones.clear(); }
int bellCount() { return hs().bells; }
const std::vector<std::string> &statusesShown() { return hs().statuses; }

RunResult run(const std::function<void()> &body) {
  RunResult result;
  try {
    body();
  } catch (const ProgramEnded &end) {
    result.exitStatus = end.exitStatus;
    result.nextProgram = end.nextProgram;
  } catch (const ConsoleError &e) {
    // reportAndEnd leaves by throwing ProgramEnded, which the handler above cannot catch from
    // here. A VirtualTimeout is not caught at all and reaches the caller.
    try {
      reportAndEnd(e);
    } catch (const ProgramEnded &end) {
      result.exitStatus = end.exitStatus;
    }
  }
  result.report = finalReport();
  return result;
}

std::string rowText(int row) { return textAt(row, 1, SCREEN_COLS); }
std::string rowUtf8(int row) { return utf8FromCp437(rowText(row)); }

std::string textAt(int row, int col, int length) {
  std::string out;
  for (int c = col; c < col + length; ++c) out += static_cast<char>(readCell(row, c));
  return out;
}

std::string screenDump() {
  std::string out;
  for (int r = 1; r <= SCREEN_ROWS; ++r) out += rowUtf8(r) + "\n";
  return out;
}

}  // namespace console::headless

namespace console {

Backend &defaultBackend() { return headless::backendInstance(); }

}  // namespace console
