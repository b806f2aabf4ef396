// The services as the program lives them: the backend's keys and clock,
// the console's generator and the disk. Their parts are defined beside the
// console functions they answer (core.cpp, files.cpp, file_lock.cpp).
#pragma once

#include "console/services.h"

namespace console {

class LiveServices final : public Services {
 public:
  std::string pollKey() override;
  void flushKeys() override;
  double clockSeconds() override;
  void seedRandom(double seed) override;
  double randomUnit() override;
  int readBiosByte(int segment, int offset) override;
  void openInput(const std::string &name) override;
  void openOutput(const std::string &name) override;
  void writeRecord(const std::string &text) override;
  void closeFile() override;
  int lockForUpdate(const std::string &name, const std::function<void()> &showWaiting) override;
  void unlockUpdate(int fd, const std::string &name) override;
  [[noreturn]] void runProgram(const std::string &name) override;
};

}  // namespace console
