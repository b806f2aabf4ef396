// A recording file is looked at before it is read: a device, a pipe or a
// directory is refused at once, a huge file by its first line or its size,
// and none of them is held in memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/journal/journal.h"
#include "tests/support/temp_dir.h"

namespace {

namespace journal = console::journal;

constexpr long long MIB = 1024 * 1024;

// A file of size bytes that starts with start and holds no data beyond it.
void writeSparse(const std::string &path, const std::string &start, long long size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, start.data(), start.size()), static_cast<ssize_t>(start.size()));
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

long peakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(RecordingFile, WhatIsNoRecordingIsRefusedWithoutReadingIt) {
  twf::test::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);  // no writer: opening it would wait
  writeSparse(dir.file("huge"), "level1.pic\n", 256 * MIB);
  writeSparse(dir.file("long"), "TWFJ 1 twfgame 1.1\nt", 64 * MIB + 1);
  struct Case {
    std::string path;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"/dev/zero", "not a regular file"},
      {dir.file("pipe"), "not a regular file"},
      {dir.path(), "not a regular file"},
      {dir.file("huge"), "not a Tarnwickfell recording"},
      {dir.file("long"), "longer than a recording may be (64 MiB)"},
      {dir.file("missing"), "cannot read the recording"},
  };
  const long before = peakKilobytes();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    std::string message;
    EXPECT_FALSE(journal::startReplay(c.path, "twfgame", {}, message));
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
  EXPECT_LT(peakKilobytes() - before, 16 * 1024) << "kilobytes more at the peak";
}

}  // namespace
