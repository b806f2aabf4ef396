// The game as a player meets it, measured in a pseudo-terminal on the real
// twfgame: key presses lost in play, the cost of an idle main menu and of
// play (enemies roaming, enemies on a ladder), the time from a key to the screen, a held arrow, and the pace
// at delay 0 (here also on the headless console). Run by hand; it takes about three minutes and prints one
// table.
//
//   play_pty_bench [path/to/twfgame [lost|menu|play|key|held|zero]]
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/keys.h"
#include "common/level_file.h"
#include "console/backend.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/play_policy.h"
#include "game/shell/start_game.h"
#include "tests/support/data_files.h"
#include "tests/support/play_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/pty_child.h"
#include "tests/terminal/support.h"

namespace {

using twf::test::PtyChild;
using twf::test::TempDir;
using Clock = std::chrono::steady_clock;

const char *const RIGHT = "\x1bOC";
const char *const LEFT = "\x1bOD";
const char *const DOWN = "\x1bOB";
const char *const MENU_PROMPT = "Please choose 1 - 5";
constexpr int FLOOR_ROW = 22;  // the row the player walks on
constexpr int START_COL = 10;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Rows 2-23 of a level, cell by cell (UTF-8), as play_fixture's levelData takes them.
struct LevelPicture {
  std::vector<std::vector<std::string>> cells{22, std::vector<std::string>(78, " ")};
  void set(int row, int col, const std::string &c) { cells[row - 2][col - 2] = c; }
  void wallBox(int top, int left, int bottom, int right) {
    for (int c = left; c <= right; ++c) set(top, c, "═"), set(bottom, c, "═");
    for (int r = top; r <= bottom; ++r) set(r, left, "║"), set(r, right, "║");
    set(top, left, "╔"), set(top, right, "╗"), set(bottom, left, "╚"), set(bottom, right, "╝");
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (const auto &row : cells) {
      std::string text;
      for (const auto &c : row) text += c;
      out.push_back(text);
    }
    return out;
  }
};

// An open floor; the player at column 10, the enemies walled in far above.
LevelPicture quietLevel() {
  LevelPicture p;
  for (int c = 2; c <= 79; ++c) p.set(23, c, "═");
  for (int k = 0; k < 3; ++k) {
    int col = 60 + 5 * k;
    p.wallBox(3, col - 1, 5, col + 1);
    p.set(4, col, std::to_string(k + 1));
  }
  p.set(FLOOR_ROW, START_COL, "#");
  p.set(FLOOR_ROW, 76, "■");
  return p;
}

// The player and a plan walled in at the left; the three enemies roam the
// floor and two ledges on the right.
LevelPicture roamingLevel() {
  LevelPicture p;
  for (int c = 2; c <= 79; ++c) p.set(23, c, "═");
  for (int c = 30; c <= 70; ++c) p.set(17, c, "═");
  p.set(17, 50, "─");  // a rung column lets the wanderers down
  for (int r = 18; r <= 22; ++r) p.set(r, 50, "─");
  p.wallBox(19, 6, 23, 14);
  p.set(22, 9, "#");
  p.set(22, 11, "■");
  p.set(22, 40, "1");
  p.set(16, 45, "2");
  p.set(22, 70, "3");
  return p;
}

// The player and a plan walled in at the left; the two wanderers roam a
// narrow room with a tall ladder, the chaser is walled in.
LevelPicture ladderLevel() {
  LevelPicture p;
  for (int c = 2; c <= 79; ++c) p.set(23, c, "═");
  p.wallBox(5, 35, 23, 45);
  for (int r = 6; r <= 22; ++r) p.set(r, 39, "├"), p.set(r, 40, "─"), p.set(r, 41, "┤");
  p.set(22, 37, "2");
  p.set(22, 43, "3");
  p.wallBox(3, 64, 5, 66);
  p.set(4, 65, "1");
  p.wallBox(19, 6, 23, 14);
  p.set(22, 9, "#");
  p.set(22, 11, "■");
  return p;
}

// A scratch directory holding the data files, "delay" and level 1.
struct GameDir {
  TempDir dir;
  GameDir(const LevelPicture &level, const std::string &delayText) {
    twf::test::installDataFiles(dir);
    dir.write("delay", delayText + " \r\n");
    console::headless::reset(43200.0, dir.path());
    twf::writeLevelFile("level1.pic", twf::test::levelData(level.rows(), "Bench"));
  }
};

int playerColumn(const PtyChild &child) {
  std::string row = child.screen().row(FLOOR_ROW);
  int col = 1;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if ((static_cast<unsigned char>(row[i]) & 0xC0) == 0x80) continue;
    if (row[i] == '#') return col;
    ++col;
  }
  return -1;
}

// The floor row's text up to and with the player standing at col.
std::string playerAt(int col) { return "║" + std::string(static_cast<std::size_t>(col - 2), ' ') + "#"; }

std::unique_ptr<PtyChild> startGame(const std::string &program, const GameDir &game) {
  twf::test::PtyOptions options;
  options.directory = game.dir.path();
  // Its files (the level above all) come from the scratch directory.
  options.env.emplace_back("TARNWICKFELL_DIR", game.dir.path());
  auto child = std::make_unique<PtyChild>(program, options);
  if (!child->waitForScreen(MENU_PROMPT))
    std::fprintf(stderr, "no menu:\n%s\n", child->screen().text().c_str());
  return child;
}

bool enterPlay(PtyChild &child) {
  child.type("1");
  if (!child.waitForScreen("Play Level Number:")) return false;
  child.type("1\r");
  if (!child.waitForScreen("Score :", 20.0)) return false;
  child.settle(0.2);
  child.type(DOWN);  // the first key starts play and moves nobody
  child.settle(0.5);
  return true;
}

// Processor time (all threads) and wake-ups of a process.
struct ProcessFigures {
  double cpuSeconds = 0;
  long wakeUps = 0;
};

ProcessFigures processFigures(pid_t pid) {
  ProcessFigures f;
  std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
  DIR *dir = ::opendir(taskDir.c_str());
  if (dir == nullptr) return f;
  while (dirent *entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::string task = taskDir + "/" + entry->d_name;
    std::ifstream sched(task + "/schedstat");
    double ns = 0;
    if (sched >> ns) f.cpuSeconds += ns / 1e9;
    std::ifstream status(task + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) f.wakeUps += std::stol(line.substr(24));
    }
  }
  ::closedir(dir);
  return f;
}

struct Row {
  std::string what, value;
};
std::vector<Row> table;

void report(const std::string &what, const std::string &value) {
  table.push_back({what, value});
  std::fprintf(stderr, "  %-62s %s\n", what.c_str(), value.c_str());
}

template <typename... Numbers>
std::string format(const char *pattern, Numbers... numbers) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, static_cast<double>(numbers)...);
  return text;
}

// One arrow at a time at 0.12-0.32 s, in blocks of 20 one way and back.
void lostPresses(const std::string &program, const std::string &delay) {
  GameDir game(quietLevel(), delay);
  auto child = startGame(program, game);
  if (!enterPlay(*child)) return report("lost presses at " + delay, "could not start play");
  std::mt19937 random(12);
  std::uniform_real_distribution<double> gap(0.12, 0.32);
  int lost = 0, presses = 0;
  for (int block = 0; block < 10; ++block) {
    int before = playerColumn(*child);
    for (int i = 0; i < 20; ++i) {
      child->type(block % 2 == 0 ? RIGHT : LEFT);
      ++presses;
      child->settle(gap(random));
    }
    child->settle(0.5);
    lost += 20 - std::abs(playerColumn(*child) - before);
  }
  report("key presses lost in play at delay " + delay + " (0.12-0.32 s apart)",
         std::to_string(lost) + " of " + std::to_string(presses));
}

void idleMenu(const std::string &program) {
  GameDir game(quietLevel(), " .05");
  auto child = startGame(program, game);
  child->settle(1.0);
  ProcessFigures a = processFigures(child->pid());
  child->settle(10.0);
  ProcessFigures b = processFigures(child->pid());
  report("idle main menu over 10 s: processor, wake-ups a second",
         format("%.3f%% of a core, %.1f/s", (b.cpuSeconds - a.cpuSeconds) * 10.0,
                (b.wakeUps - a.wakeUps) / 10.0));
}

// Play for 10 s with nobody pressing a key.
void playFor10Seconds(const std::string &program, const LevelPicture &level, const std::string &what) {
  GameDir game(level, " .05");
  auto child = startGame(program, game);
  if (!enterPlay(*child)) return report("play, " + what, "could not start play");
  child->settle(1.0);
  ProcessFigures a = processFigures(child->pid());
  std::size_t bytes = child->output().size();
  child->settle(10.0);
  ProcessFigures b = processFigures(child->pid());
  bool playing = child->screen().contains("Score :") && !child->screen().contains("G a m e");
  report("play at .05, " + what + ", 10 s: processor, output",
         format("%.2f%% of a core, %.0f bytes/s", (b.cpuSeconds - a.cpuSeconds) * 10.0,
                static_cast<double>(child->output().size() - bytes) / 10.0) +
             (playing ? "" : " (play ended early)"));
  report("  wake-ups a second in that play", format("%.1f/s", (b.wakeUps - a.wakeUps) / 10.0));
}

void keyToScreen(const std::string &program) {
  GameDir game(quietLevel(), " .05");
  auto child = startGame(program, game);
  if (!enterPlay(*child)) return report("key to screen", "could not start play");
  std::mt19937 random(34);
  std::uniform_real_distribution<double> gap(0.15, 0.30);
  std::vector<double> times;
  int lost = 0;
  for (int i = 0; i < 60; ++i) {
    int col = playerColumn(*child);
    int want = col + ((i / 10) % 2 == 0 ? 1 : -1);
    auto t = Clock::now();
    child->type(want > col ? RIGHT : LEFT);
    if (child->waitForScreen(playerAt(want), 0.5)) {
      times.push_back(secondsSince(t) * 1000.0);
    } else {
      ++lost;
    }
    child->settle(gap(random));
  }
  std::sort(times.begin(), times.end());
  double median = times.empty() ? 0 : times[times.size() / 2];
  double high = times.empty() ? 0 : times[times.size() * 9 / 10];
  report("key to screen at .05: median, 90th percentile (ms)", format("%.0f, %.0f", median, high) + " (" +
                                                                   std::to_string(times.size()) + " shown, " +
                                                                   std::to_string(lost) + " lost)");
}

void heldArrow(const std::string &program) {
  GameDir game(quietLevel(), " .05");
  auto child = startGame(program, game);
  if (!enterPlay(*child)) return report("held arrow", "could not start play");
  int before = playerColumn(*child);
  auto start = Clock::now();
  for (int i = 0; i < 60; ++i) {
    child->type(RIGHT);
    double next = (i + 1) / 30.0 - secondsSince(start);
    if (next > 0) child->settle(next);
  }
  child->settle(0.5);
  int moves = playerColumn(*child) - before;
  report("held arrow at .05, 30 repeats a second for 2 s: moves a second",
         format("%.1f (passes a second: %.1f, one a clock step)", moves / 2.0, 18.2));
}

// Counts the passes of the play loop (the enemy ticks: one a pass while no
// one jumps or falls). The game installs its play policy on entering play;
// the first keyboard reading after that wraps its tick.
class PassCounter final : public console::Backend {
 public:
  PassCounter(console::Backend &inner, std::function<void(long)> onPass)
      : inner_(inner), onPass_(std::move(onPass)) {}
  double now() override { return inner_.now(); }
  void idle(double maxSeconds) override { inner_.idle(maxSeconds); }
  void fetchKeys(std::deque<std::string> &queue) override {
    inner_.fetchKeys(queue);
    if (twf::playPolicy.tick && twf::playPolicy.tick.target<void (*)()>() != nullptr) {
      std::function<void()> tick = twf::playPolicy.tick;
      twf::playPolicy.tick = [this, tick] {
        tick();
        onPass_(++passes_);
      };
    }
  }
  void present(const console::ScreenModel &model) override { inner_.present(model); }
  void startTone(double frequency, double seconds) override { inner_.startTone(frequency, seconds); }
  void stopTone() override { inner_.stopTone(); }
  void bell() override { inner_.bell(); }
  bool monochrome() override { return inner_.monochrome(); }
  void shutdown(const console::ScreenModel &model, const std::string &text) override {
    inner_.shutdown(model, text);
  }

 private:
  console::Backend &inner_;
  std::function<void(long)> onPass_;
  long passes_ = 0;
};

void delayZeroHeadless() {
  GameDir game(roamingLevel(), " 0");
  namespace hl = console::headless;
  hl::reset(43200.0, game.dir.path());
  hl::setIdleLimit(0);
  double t = hl::now();
  hl::scheduleKey("1", t + 1);
  hl::scheduleKey("1", t + 2);
  hl::scheduleKey(twf::KEY_ENTER, t + 3);
  hl::scheduleKey(twf::KEY_DOWN, t + 12);
  Clock::time_point began{};
  double virtualStart = 0, passes = 0, virtualSeconds = 0;
  PassCounter counting(hl::backendInstance(), [&](long pass) {
    if (pass == 1) {
      began = Clock::now();
      virtualStart = hl::now();
    } else if (pass == 100001) {  // paced at 100 a second, still short of midnight
      passes = 100000;
      virtualSeconds = hl::now() - virtualStart;
      throw console::ProgramEnded{0, ""};
    }
  });
  console::installBackend(&counting);
  hl::run([] { twf::startGame(); });
  console::installBackend(&hl::backendInstance());
  double wall = secondsSince(began);
  report("delay 0: passes of the play loop a second, headless",
         virtualSeconds > 0
             ? format("%.0f a virtual second (%.0f a real one)", passes / virtualSeconds, passes / wall)
             : format("no virtual time passes (%.0f a real second)", passes / wall));
}

void delayZeroTerminal() {
  GameDir game(roamingLevel(), " 0");
  std::string directory = game.dir.path();
  PtyChild child([directory](int fd) {
    if (::chdir(directory.c_str()) != 0) return;
    auto lastReport = Clock::now();
    long lastPasses = 0;
    // Stays installed until the child process ends.
    auto *counting = new PassCounter(console::backend(), [&, fd](long passes) {
      if (secondsSince(lastReport) < 1.0) return;
      twf::test::say(fd, std::to_string(static_cast<double>(passes - lastPasses) / secondsSince(lastReport)));
      lastReport = Clock::now();
      lastPasses = passes;
    });
    console::installBackend(counting);
    twf::startGame();
  });
  if (!child.waitForScreen(MENU_PROMPT) || !enterPlay(child))
    return report("delay 0 in a terminal", "no play");
  child.settle(0.5);
  std::size_t bytes = child.output().size();
  auto t = Clock::now();
  std::vector<double> rates;
  while (secondsSince(t) < 4.0) {
    std::string line = child.nextReport(2.0);
    if (line == PtyChild::TIMED_OUT) break;
    rates.push_back(std::stod(line));
  }
  double output = static_cast<double>(child.output().size() - bytes) / secondsSince(t);
  double rate = rates.empty() ? 0 : rates.back();
  report("delay 0: passes of the play loop a second, pseudo-terminal",
         format("%.0f (output %.0f bytes/s)", rate, output));
}

}  // namespace

int main(int argc, char **argv) {
  // The twfgame built beside this benchmark unless another is named; it is
  // started in a scratch directory, so its path is made absolute.
  std::string program = std::filesystem::absolute(argc > 1 ? argv[1] : TWF_GAME_PROGRAM).string();
  std::string only = argc > 2 ? argv[2] : "";  // one part: lost, menu, play, key, held, zero
  auto part = [&only](const char *name) { return only.empty() || only == name; };
  std::fprintf(stderr, "play_pty_bench on %s\n", program.c_str());
  if (part("lost"))
    for (const char *delay : {" .05", " .1", " .01"}) lostPresses(program, delay);
  if (part("menu")) idleMenu(program);
  if (part("play")) {
    playFor10Seconds(program, roamingLevel(), "three enemies roaming");
    playFor10Seconds(program, ladderLevel(), "two enemies on a ladder");
  }
  if (part("key")) keyToScreen(program);
  if (part("held")) heldArrow(program);
  if (part("zero")) {
    delayZeroHeadless();
    delayZeroTerminal();
  }
  std::printf("| %-64s | %s\n", "figure", "value");
  for (const Row &row : table) std::printf("| %-64s | %s\n", row.what.c_str(), row.value.c_str());
  return 0;
}
