// The process's working directory changed while alive: the directory the
// program under test was "started from".
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace twf::test {

class InWorkingDirectory {
 public:
  explicit InWorkingDirectory(const std::string &directory) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~InWorkingDirectory() {
    std::error_code ec;
    std::filesystem::current_path(before_, ec);
  }
  InWorkingDirectory(const InWorkingDirectory &) = delete;
  InWorkingDirectory &operator=(const InWorkingDirectory &) = delete;

 private:
  std::filesystem::path before_;
};

}  // namespace twf::test
