// Everything a program learns from outside itself through the console
// (keys, the clock, random draws, the BIOS byte, files and their locks) and
// its hand-over to another program. The console functions that give such
// an answer do nothing but ask services() for it, and only the live
// services reach the backend's keys and clock or the disk for them. The
// journal puts itself in front of the live services to record a run or to
// replay one, so no call can pass it by: a call added here is one the
// journal has to answer before anything builds.
#pragma once

#include <functional>
#include <string>

namespace console {

class Services {
 public:
  virtual ~Services() = default;
  virtual std::string pollKey() = 0;
  virtual void flushKeys() = 0;
  virtual double clockSeconds() = 0;
  virtual void seedRandom(double seed) = 0;
  virtual double randomUnit() = 0;
  virtual int readBiosByte(int segment, int offset) = 0;
  virtual void openInput(const std::string &name) = 0;
  virtual void openOutput(const std::string &name) = 0;
  virtual void writeRecord(const std::string &text) = 0;
  virtual void closeFile() = 0;
  // An exclusive lock on the file the name stands for, waited for a few
  // seconds at most (showWaiting, if given, draws what the screen shows
  // meanwhile): the descriptor that holds it, or -1 when nothing was locked.
  virtual int lockForUpdate(const std::string &name, const std::function<void()> &showWaiting) = 0;
  // Lets go of a lock lockForUpdate took on name (fd -1: none was).
  virtual void unlockUpdate(int fd, const std::string &name) = 0;
  [[noreturn]] virtual void runProgram(const std::string &name) = 0;
};

// The services the console functions ask: the live ones unless a journal
// stands in front of them.
Services &services();
Services &liveServices();
// nullptr puts the live services back.
void installServices(Services *layer);

}  // namespace console
