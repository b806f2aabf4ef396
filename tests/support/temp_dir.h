// A scratch directory for a test, removed afterwards.
#pragma once

#include <string>

namespace twf::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  // One object owns each directory: a copy would share path_, and the first one destroyed would
  // remove the directory under the other.
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }
  // Only joins the names: "high" in /tmp/x gives /tmp/x/high, whether or not it exists.
  std::string file(const std::string &name) const { return path_ + "/" + name; }
  void write(const std::string &name, const std::string &bytes) const;
  std::string read(const std::string &name) const;
  bool exists(const std::string &name) const;

 private:
  std::string path_;
};

}  // namespace twf::test
