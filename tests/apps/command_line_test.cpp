// The real programs' --help, --version and a bad option: answered on plain
// stdout and stderr, without a terminal and without touching any file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

// The programs are built beside this test.
std::string program(const std::string &name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

std::string slurp(const std::string &path) {
  std::FILE *f = std::fopen(path.c_str(), "rb");
  std::string bytes;
  if (f == nullptr) return bytes;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0;)
    bytes.append(buffer.data(), n);
  std::fclose(f);
  return bytes;
}

// Runs with no terminal at all (stdin from /dev/null) and a scratch HOME,
// from a scratch working directory.
Outcome run(const twf::test::TempDir &scratch, const std::string &name, const std::string &argument) {
  std::string command = "cd '" + scratch.path() + "' && env -u TARNWICKFELL_DIR -u XDG_DATA_HOME HOME='" +
                        scratch.path() + "' '" + program(name) + "' " + argument + " </dev/null >'" +
                        scratch.file("out") + "' 2>'" + scratch.file("err") + "'";
  Outcome r;
  int status = std::system(command.c_str());
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = slurp(scratch.file("out"));
  r.err = slurp(scratch.file("err"));
  std::filesystem::remove(scratch.file("out"));
  std::filesystem::remove(scratch.file("err"));
  return r;
}

bool leftNothing(const twf::test::TempDir &scratch) { return std::filesystem::is_empty(scratch.path()); }

const char *const PROGRAMS[] = {"twfgame", "twfmake", "zavadade", "twfcheck"};
const char *const SCREEN_PROGRAMS[] = {"twfgame", "twfmake", "zavadade"};

TEST(CommandLine, VersionIsOneLine) {
  for (const char *name : PROGRAMS) {
    SCOPED_TRACE(name);
    twf::test::TempDir scratch;
    Outcome r = run(scratch, name, "--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(name) + " " + TWF_VERSION + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(leftNothing(scratch));
  }
}

TEST(CommandLine, HelpShowsUsageKeysAndFiles) {
  struct Case {
    const char *name, *aKey;
  } cases[] = {{"twfgame", "Insert pauses"}, {"twfmake", "t test play"}, {"zavadade", "Esc ends it"}};
  for (const Case &c : cases) {
    const std::string name = c.name;
    SCOPED_TRACE(name);
    twf::test::TempDir scratch;
    Outcome r = run(scratch, name, "--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Usage: " + name + " [OPTION]...\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nKeys:\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.aKey), std::string::npos) << r.out;
    // The editor records editing, not play.
    if (name != "zavadade") {
      EXPECT_NE(r.out.find("run as usual and record the run into FILE"), std::string::npos) << r.out;
    }
    // Where this run's files are: the scratch HOME's player directory and
    // the source tree's data/ of this build.
    EXPECT_NE(r.out.find("\nFiles:\n  " + scratch.path() + "/.local/share/tarnwickfell\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("/data\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("TARNWICKFELL_DIR"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "the terminal was touched";
    EXPECT_TRUE(leftNothing(scratch)) << "--help made the player's directory";
  }
  twf::test::TempDir scratch;
  Outcome r = run(scratch, "twfcheck", "--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: twfcheck", 0), 0u) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST(CommandLine, ABadOptionIsOneLineAndStatusTwo) {
  for (const char *name : SCREEN_PROGRAMS) {
    SCOPED_TRACE(name);
    twf::test::TempDir scratch;
    Outcome r = run(scratch, name, "--levels");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(name) + ": unknown option '--levels' (try '" + name + " --help')\n");
    EXPECT_TRUE(leftNothing(scratch));
  }
  twf::test::TempDir scratch;
  Outcome r = run(scratch, "twfcheck", "--levels");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
}

}  // namespace
