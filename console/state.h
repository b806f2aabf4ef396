// Internal state of the console core, shared by its source files.
#pragma once

#include <cstdio>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"

namespace console {

inline constexpr std::size_t TYPE_AHEAD_LIMIT = 15;

// How an output file replaces the file it names (files.cpp).
struct OutputPlan {
  std::string target;  // the file finally named, symbolic links followed
  bool existed = false;
  unsigned mode = 0, owner = 0, group = 0;  // of the file being replaced
  // Written over the target itself (its directory takes no new file); the
  // old contents go back if the write fails.
  bool inPlace = false;
  std::string oldContents;
  int restoreFd = -1;
};

struct ConsoleState {
  ScreenModel screen;
  std::deque<std::string> keys;
  std::string functionKeys[11];
  ErrorHandler errorHandler;
  bool insideHandler = false;
  std::string report;
  std::mt19937 random{12345u};
  double lastClock = -1.0;
  int sameClockReads = 0;
  // Files.
  bool inputOpen = false;
  std::string inputName;
  std::string inputData;
  std::size_t inputPos = 0;
  std::FILE *output = nullptr;
  std::string outputName;      // the target
  std::string outputTempName;  // written here, renamed into place on close
  OutputPlan outputPlan;
  std::string fileRoot;
  std::string programDirectory;
};

ConsoleState &state();
void closeFilesQuietly();

}  // namespace console
