// How long a long run cut off takes to come back. Plays a level headless on
// the virtual clock for a number of minutes (the player walking to and fro
// at a key every 0.3 s), keeping the run's journal as the game does, then
// leaves it cut off and starts the real twfgame on it in a pseudo-terminal:
// the time to the box that offers it (the catch-up is done by then) and
// from Enter to the resumed screen. Run by hand.
//
//   resume_bench [path/to/twfgame [MINUTES...]]     (default 10 60)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/keys.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "console/journal/journal.h"
#include "game/shell/start_game.h"
#include "tests/support/data_files.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/pty_child.h"
#include "tests/terminal/support.h"

namespace {

namespace hl = console::headless;
using Clock = std::chrono::steady_clock;

const char *const GOES_ON = "Enter goes on, Esc lets it go";
constexpr double START = 43200.0;
constexpr double STEP_SECONDS = 0.3;

struct Enough {};

bool shows(const std::string &text) {
  for (int row = 1; row <= console::SCREEN_ROWS; ++row) {
    if (hl::rowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

// Keys for the run: into level 1, then to and fro, five steps each way.
struct Walker {
  double end;
  int phase = 0;
  double nextStep = 0;
  long steps = 0;
  std::string answer() {
    double now = hl::now();
    if (now >= end) throw Enough{};
    switch (phase) {
      case 0:
        if (!shows("Please choose 1 - 5")) return {};
        phase = 1;
        return "1";
      case 1:
        if (!shows("Play Level Number")) return {};
        phase = 2;
        return "1";
      case 2:
        phase = 3;
        return twf::KEY_ENTER;
      case 3:
        if (!shows("Score :")) return {};
        phase = 4;
        nextStep = now + 1.0;
        return twf::KEY_DOWN;
      default:
        if (now < nextStep) return {};
        nextStep = now + STEP_SECONDS;
        return (steps++ / 5) % 2 == 0 ? twf::KEY_RIGHT : twf::KEY_LEFT;
    }
  }
};

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void measure(const std::string &program, int minutes) {
  twf::test::TempDir dir;
  twf::test::installDataFiles(dir);
  dir.write("level1.pic", twf::test::walledInLevel({40}, "Long Run"));
  const std::string path = dir.file("journal-bench0.twfr");
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  std::string message;
  hl::reset(START, dir.path());
  if (fd < 0 || !console::journal::startKeptJournal(fd, "twfgame", TWF_VERSION, message)) {
    std::fprintf(stderr, "no journal: %s\n", message.c_str());
    return;
  }
  Walker walker{START + minutes * 60.0};
  hl::setKeySource([&walker] { return walker.answer(); });
  auto made = Clock::now();
  try {
    hl::run([] { twf::startGame(); });
  } catch (const Enough &) {
  }
  double making = secondsSince(made);
  console::journal::stop();  // cut off: no end
  hl::setKeySource(nullptr);
  const auto bytes = std::filesystem::file_size(path);
  if (const char *keep = std::getenv("RESUME_BENCH_KEEP"))
    std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);

  twf::test::PtyOptions options;
  options.directory = dir.path();
  options.env.emplace_back("TARNWICKFELL_DIR", dir.path());
  auto started = Clock::now();
  twf::test::PtyChild child(program, options);
  bool offered = child.waitForScreen(GOES_ON, 120.0);
  if (!offered) std::fprintf(stderr, "%s\n%s\n", child.screen().text().c_str(), child.errors().c_str());
  double toBox = secondsSince(started);
  auto entered = Clock::now();
  child.type("\r");
  while (child.screen().contains(GOES_ON) && secondsSince(entered) < 60.0) child.settle(0.002);
  double toScreen = secondsSince(entered);
  std::printf(
      "%3d min of play: journal %8.0f bytes (%6.0f bytes a minute, made in %.1f s), %ld keys; "
      "start to the box %.3f s, Enter to the resumed screen %.3f s%s\n",
      minutes, static_cast<double>(bytes), static_cast<double>(bytes) / minutes, making, walker.steps, toBox,
      toScreen, offered ? "" : " (NOT OFFERED)");
  child.sendSignal(SIGKILL);
  child.waitForExit(5.0);
}

}  // namespace

int main(int argc, char **argv) {
  // Absolute: the program starts in the run's directory.
  std::string program = std::filesystem::absolute(argc > 1 ? argv[1] : TWF_GAME_PROGRAM).string();
  std::vector<int> minutes;
  for (int i = 2; i < argc; ++i) minutes.push_back(std::atoi(argv[i]));
  if (minutes.empty()) minutes = {10, 60};
  // Each run in a process of its own: a second game in the same process
  // would start from what the first left in the game's state.
  for (int m : minutes) {
    pid_t child = ::fork();
    if (child == 0) {
      measure(program, m);
      std::fflush(stdout);
      ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
  }
}
