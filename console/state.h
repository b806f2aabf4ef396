// Internal state of the console core, shared by its source files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"

namespace console {

// The keyboard buffer: keys beyond it are lost, whatever backend supplied
// them (the core drops them, not the backends).
inline constexpr std::size_t TYPE_AHEAD_LIMIT = 15;

// How an output file replaces the file it names (file_replace.cpp).
struct OutputPlan {
  std::string target;  // the file finally named, symbolic links followed
  std::string temp;    // written here and renamed over the target; "" in place
  int fd = -1;         // the temporary file, or the target itself
  bool existed = false;
  bool regular = false;
  unsigned mode = 0, owner = 0, group = 0;  // of the file being replaced
};

struct ConsoleState {
  ScreenModel screen;
  std::deque<std::string> keys;
  std::string functionKeys[11];
  bool mouseAccepted = false;
  ErrorHandler errorHandler;
  bool insideHandler = false;
  std::string report;
  std::mt19937 random{12345u};
  double lastClock = -1.0;
  int sameClockReads = 0;
  // Every change to the screen model counts here, so that the keyboard and
  // the clock can tell a loop that only waits from one that draws.
  std::uint64_t screenChanges = 0;
  std::uint64_t polls = 0;            // keyboard polls made
  std::uint64_t clockReadScreen = 0;  // screenChanges at the last clock read
  std::uint64_t clockReadPolls = 0;   // polls at the last clock read
  int emptyPolls = 0;                 // empty polls in a row, nothing drawn between
  std::uint64_t pollScreen = 0;       // screenChanges at the last empty poll
  double restOwed = 0.0;              // rest those polls have earned, not yet taken
  double lastShown = -1.0;            // backend time of the last present or rest
  // Files.
  bool inputOpen = false;
  std::string inputName;
  std::string inputData;
  std::size_t inputPos = 0;
  bool outputOpen = false;
  std::string outputName;   // as the program named it
  std::string outputBytes;  // written whole on close
  OutputPlan outputPlan;
  std::string fileRoot;
  std::string programDirectory;
};

ConsoleState &state();
void closeFilesQuietly();

}  // namespace console
