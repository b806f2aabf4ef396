// The headless backend: the screen stays in memory, time is virtual and
// moves only as the program polls, keys come from a script, tones are logged.
// Tests and tools drive the real programs with it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/backend.h"

namespace console::headless {

struct ToneRecord {
  double frequency;
  double ticks;
  double atSeconds;  // virtual time when it started
};

// Thrown when virtual time passes the idle limit, so that a program waiting
// forever for a key ends a test instead of hanging it; also when, under a
// limit, the program reads the keyboard ten million times while virtual
// time stands still (play at delay 0 waiting for a key that never comes).
struct VirtualTimeout {
  double atSeconds;
};

struct RunResult {
  int exitStatus = 0;
  std::string nextProgram;
  std::string report;  // the console's own error report, if any
};

Backend &backendInstance();

// Fresh console and backend state: blank screen, clock at startSeconds,
// no keys, no tones, colour display. Files resolve under fileRoot.
void reset(double startSeconds = 43200.0, const std::string &fileRoot = "");

void setClock(double secondsSinceMidnight);
double now();
void setMonochrome(bool mono);
void setIdleLimit(double virtualSeconds);  // 0 = none (the default)

// Keys: typed now (type-ahead), typed at a virtual time, or produced on
// demand whenever the program polls an empty keyboard. Keys that are due
// all reach the console at its next look, as a terminal's would; the
// console keeps TYPE_AHEAD_LIMIT of them and drops the rest.
void typeKey(const std::string &key);
void typeKeys(const std::vector<std::string> &keys);
void typeText(const std::string &text);  // one key per character
void scheduleKey(const std::string &key, double atSeconds);
void setKeySource(std::function<std::string()> source);
bool keysPending();  // scheduled keys not yet delivered

const std::vector<ToneRecord> &tones();
void clearTones();
int bellCount();
// Every status line shown outside the screen, in order ("" took it away).
const std::vector<std::string> &statusesShown();

// Runs a program body (a main's code) to its end; ProgramEnded becomes the
// result, an uncaught ConsoleError becomes the console's own report.
RunResult run(const std::function<void()> &body);

// Runs body on a headless console of its own (reset() there first) and then
// puts the program's console back exactly as it was: screen, keys, clock,
// random numbers, backend, and a journal in front of the services. What
// body does meanwhile is seen on no screen and recorded in no journal: a
// program's own look at something (the editor proving its level) that
// the console of the run must not notice.
void runApart(const std::function<void()> &body);

// Screen read-back helpers for tests.
std::string rowText(int row);                      // code page 437 bytes
std::string rowUtf8(int row);                      // for messages
std::string textAt(int row, int col, int length);  // code page 437 bytes
std::string screenDump();                          // all rows, UTF-8

}  // namespace console::headless
