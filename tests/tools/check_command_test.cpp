/*
 * Runs the level-checking command in process and judges it by its exit status and the text it
 * leaves in out and err. Fixture levels go into a TempDir, and their bytes are damaged in memory
 * where a broken file is wanted. The statuses are 0 when the files can be completed, 1 when one is
 * bad or cannot be, and 2 for a wrong command line, which writes to err alone.
 */
#include "levelcheck/check_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/level_fixture.h"

namespace twf {
namespace {

using test::TempDir;
using test::writeFixtureLevel;

const std::vector<std::string> GOOD_ROWS = {"╔══════════╗",  //
                                            "║ #  ■  ■  ║",  //
                                            "╚══════════╝"};

// The bytes of a level file written from the fixture, for damaging.
std::string goodLevelBytes(const TempDir &dir) {
  writeFixtureLevel(dir, "good.pic", GOOD_ROWS);
  return dir.read("good.pic");
}

TEST(CheckCommand, BadFilesGetOneLineNamingFileAndProblem) {
  TempDir dir;
  std::string good = goodLevelBytes(dir);
  std::string longRow = good;
  longRow.insert(good.find("\r\n") + 2, std::string(90, 'x'));
  std::string offField = good;
  // Line 24 is the player's row; put him on the frame.
  std::size_t line24 = 0;
  for (int i = 0; i < 23; ++i) line24 = offField.find("\r\n", line24) + 2;
  offField.replace(line24, offField.find("\r\n", line24) - line24, " 24 ");
  struct Case {
    std::string name, bytes, problem;
  };
  const std::vector<Case> cases = {
      {"wrongmark.pic", "\x06" + good.substr(1), "not a level file"},
      {"short.pic", good.substr(0, good.size() / 2), "ends before its 33 lines"},
      {"empty.pic", "", "ends before its 33 lines"},
      {"garbage.pic", std::string("\x05\r\n\r\n\x01\x02\xff\r\n", 9), "line 2 is empty"},
      {"longrow.pic", longRow, "longer than 79"},
      {"offfield.pic", offField, "off the playfield"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    dir.write(c.name, c.bytes);
    std::string out, err;
    int status = runCheckCommand({dir.file(c.name)}, out, err);
    EXPECT_NE(status, 0);
    // Comparing out with its own tail tests the prefix alone; substr throws if out is shorter than
    // the prefix, so empty output fails here.
    EXPECT_EQ(out, dir.file(c.name) + ": " + out.substr(dir.file(c.name).size() + 2));
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    EXPECT_NE(out.find(c.problem), std::string::npos) << out;
  }
  std::string out, err;
  EXPECT_NE(runCheckCommand({dir.file("missing.pic")}, out, err), 0);
  EXPECT_EQ(out, dir.file("missing.pic") + ": no such file\n");
}

TEST(CheckCommand, ExitsZeroOnlyWhenEveryFileCanBeCompleted) {
  TempDir dir;
  std::string good = writeFixtureLevel(dir, "level1.pic", GOOD_ROWS);
  std::string shut = writeFixtureLevel(dir, "level2.pic",
                                       {"╔══════════╗",  //
                                        "║ #  ■ ║■║ ║",  //
                                        "╚══════════╝"});
  std::string out, err;
  EXPECT_EQ(runCheckCommand({good}, out, err), 0) << out;
  // "cannot be completed" does not contain this text, so the find tells the two verdicts apart.
  EXPECT_NE(out.find("can be completed"), std::string::npos);
  out.clear();
  EXPECT_EQ(runCheckCommand({good, shut}, out, err), 1) << out;
  // Both files are reported, in the order given.
  std::size_t first = out.find(good), second = out.find(shut);
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  out.clear();
  EXPECT_EQ(runCheckCommand({dir.file("missing.pic"), good}, out, err), 1);
  EXPECT_NE(out.find("can be completed"), std::string::npos) << "a bad file does not stop the others";
}

TEST(CheckCommand, WrongCommandLineShowsUsage) {
  // The last two name a file that was never written; with out empty, the arguments are refused
  // before any file is reported.
  for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
           {}, {"--limit"}, {"--limit", "0", "x.pic"}, {"--bogus", "x.pic"}}) {
    std::string out, err;
    EXPECT_EQ(runCheckCommand(args, out, err), 2);
    EXPECT_NE(err.find("usage: twfcheck"), std::string::npos);
    EXPECT_TRUE(out.empty());
  }
}

}  // namespace
}  // namespace twf
