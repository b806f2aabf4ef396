// twfplaytest [--fair] [--guesses N] [--seeds N] [--look PASSES]
// [--delay SECONDS] FILE...: plays each level file with the enemies, as a
// careful player would, once per seed, and tells how often the level was
// cleared and where the player was caught. --fair: the look ahead guesses
// the wanderers' random draws (N guesses, an action safe in all of them).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/playtest/careful_player.h"

namespace {

int usage() {
  std::fputs(
      "usage: twfplaytest [--fair] [--guesses N] [--seeds N] [--look PASSES] [--delay SECONDS] FILE...\n",
      stderr);
  return 2;
}

// The whole text must be a number: "12x" stops strtod early and "" leaves end at text, so both
// fail, as do negatives and NaN. value is overwritten even on failure.
bool readNumber(const char *text, double &value) {
  char *end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && value >= 0;
}

// The enemy nearest the player when he was caught: the one that caught him.
std::string nearestEnemy(const twf::PlaytestResult &r) {
  int best = 1;
  auto distance = [&r](int k) { return std::abs(r.enemyRow[k] - r.row) + std::abs(r.enemyCol[k] - r.col); };
  for (int k = 2; k <= 3; ++k) {
    if (distance(k) < distance(best)) best = k;
  }
  char text[80];
  std::snprintf(text, sizeof text, " (enemy %d at row %d column %d)", best, r.enemyRow[best],
                r.enemyCol[best]);
  return text;
}

}  // namespace

int main(int argc, char **argv) {
  int seeds = 10;
  twf::PlaytestOptions options;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "--seeds" || arg == "--look" || arg == "--delay" || arg == "--guesses") && i + 1 < argc) {
      double value = 0;
      if (!readNumber(argv[++i], value)) return usage();
      if (arg == "--seeds") seeds = static_cast<int>(value);
      if (arg == "--look") options.lookahead = static_cast<int>(value);
      if (arg == "--delay") options.delaySeconds = value;
      if (arg == "--guesses") options.guesses = static_cast<int>(value);
    } else if (arg == "--fair") {
      options.fair = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage();
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty() || seeds < 1 || options.guesses < 1) return usage();
  int status = 0;
  for (const std::string &file : files) {
    int cleared = 0;
    double seconds = 0;
    long waits = 0;
    std::string losses;
    for (int seed = 1; seed <= seeds; ++seed) {
      twf::PlaytestResult result = twf::playCarefully(file, seed, options);
      if (!result.error.empty()) {
        std::printf("%s: %s\n", file.c_str(), result.error.c_str());
        status = 1;
        break;
      }
      if (result.cleared) {
        ++cleared;
        seconds += result.seconds;
        waits += result.waits;
      } else {
        char line[200];
        std::snprintf(line, sizeof line, "  seed %d: %s at row %d column %d, %d plans left", seed,
                      result.caught ? "caught" : "gave up", result.row, result.col, result.plansLeft);
        losses += line;
        if (result.caught) losses += nearestEnemy(result);
        losses += "\n";
      }
      if (seed == seeds) {
        std::printf("%s: cleared %d of %d", file.c_str(), cleared, seeds);
        if (cleared > 0)
          std::printf(" (on average %.0f s, %ld passes waited)", seconds / cleared, waits / cleared);
        std::printf("\n%s", losses.c_str());
      }
    }
  }
  return status;
}
