// The real programs' --help, --version and a bad option: answered on plain
// stdout and stderr, without a terminal and without touching any file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

// Runs the built programs through the shell, each case in its own scratch directory, and checks
// exit status, stdout and stderr. run() builds the command line, sends both streams to files in
// the scratch directory, reads them back with slurp() and deletes them. What leftNothing() then
// finds there was made by the program itself, so it has a meaning only after run() has returned.
// By default the scratch directory is both HOME and working directory, so one check covers files
// made in either.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// The programs are built beside this test.
std::string program(const std::string &name) {
  // The link gives the absolute path of the running test. It has to be absolute, because run()
  // changes directory before it starts the program.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// A file that cannot be opened reads the same as an empty one.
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

// Runs with no terminal at all (stdin from /dev/null) from a scratch
// working directory, with the environment that env sets up (by default a
// scratch HOME).
Outcome run(const twf::test::TempDir &scratch, const std::string &name, const std::string &argument,
            const std::string &env = "") {
  // env goes into the command unquoted, so it can hold several words: options of the env command,
  // assignments, even a command that starts the program in turn.
  std::string environment = env.empty() ? "HOME='" + scratch.path() + "'" : env;
  // Both variables are unset first, so the tester's own settings cannot lead a run to real files.
  // The argument is unquoted too: "--speed 4" reaches the program as two words. The shell opens
  // the output files itself, so they can be written even when the program runs as another user.
  std::string command = "cd '" + scratch.path() + "' && env -u TARNWICKFELL_DIR -u XDG_DATA_HOME " +
                        environment + " '" + program(name) + "' " + argument + " </dev/null >'" +
                        scratch.file("out") + "' 2>'" + scratch.file("err") + "'";
  Outcome r;
  int status = std::system(command.c_str());
  // -1 lies outside the 0 to 255 of a normal exit, so it matches no expected status.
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
    // usage must follow "Usage: " and the name directly; aKey may stand anywhere in the text.
    const char *name, *aKey, *usage;
  } cases[] = {{"twfgame", "--level FILE.pic", "[OPTION]...\n"},
               {"twfgame", "Insert pauses", "[OPTION]...\n"},
               {"twfmake", "t test play", "[OPTION]... [FILE.pic]\n"},
               {"twfmake", "Ctrl+Z undoes the last change", "[OPTION]... [FILE.pic]\n"},
               {"twfmake", "a right click erases", "[OPTION]... [FILE.pic]\n"},
               {"zavadade", "Esc ends it", "[OPTION]...\n"}};
  for (const Case &c : cases) {
    const std::string name = c.name;
    SCOPED_TRACE(name);
    twf::test::TempDir scratch;
    Outcome r = run(scratch, name, "--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // rfind from position 0 can match only at the start, so 0 means the output begins with this
    // text and npos that it does not.
    EXPECT_EQ(r.out.rfind("Usage: " + name + " " + c.usage, 0), 0u) << r.out;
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
  // twfcheck stays out of the table: its usage line begins in lower case, and no keys or files are
  // expected of it.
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
    // One letter more than the real --level, so accepting a name that merely begins like an option
    // would fail here.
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

TEST(CommandLine, AUsageErrorAnywhereOnTheLineTouchesNothing) {
  // The named recordings do not exist in the scratch directory, so getting these complaints shows
  // that the options are judged before a file is opened. The last case puts the bad option behind
  // another one, which must not take effect first.
  struct Case {
    const char *arguments, *complaint;
  } cases[] = {
      {"--speed 4", "--speed and --check go with --replay"},
      {"--check", "--speed and --check go with --replay"},
      {"--replay x.twfr --speed 0", "--speed needs a number above 0"},
      {"--replay x.twfr --speed fast", "--speed needs a number above 0"},
      {"--record a.twfr --replay b.twfr", "--record and --replay exclude each other"},
      {"--window --levels", "unknown option '--levels'"},
  };
  for (const char *name : {"twfgame", "twfmake"}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(name) + " " + c.arguments);
      twf::test::TempDir scratch;
      Outcome r = run(scratch, name, c.arguments);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, std::string(name) + ": " + c.complaint + " (try '" + name + " --help')\n");
      EXPECT_TRUE(leftNothing(scratch)) << "the player's directory was made";
    }
  }
}

// A user without a home: no HOME (or a relative one) and no entry in the
// password file. The files would land wherever the program was started.
TEST(CommandLine, WithoutAHomeTheProgramsRefuseToStart) {
  // Only the super-user can switch to another user id.
  if (::geteuid() != 0) GTEST_SKIP() << "not the super-user: cannot run as a user without a password entry";
  const std::string homeless = "setpriv --reuid=4242 --regid=4242 --clear-groups";
  for (const char *name : SCREEN_PROGRAMS) {
    // The first is an option of env that removes HOME, the second an assignment; both stand before
    // setpriv, which then starts the program.
    for (const char *home : {"-u HOME", "HOME=relative"}) {
      SCOPED_TRACE(std::string(name) + " " + home);
      twf::test::TempDir scratch;
      ::chmod(scratch.path().c_str(), 0777);
      // The directory was opened to everyone above, so user 4242 could create files in it and the
      // check for leftovers can really fail.
      Outcome r = run(scratch, name, "", std::string(home) + " " + homeless);
      // Status 1 sets this refusal apart from the 2 of a usage error.
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("XDG_DATA_HOME"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("TARNWICKFELL_DIR"), std::string::npos) << r.err;
      EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "the terminal was touched";
      EXPECT_TRUE(leftNothing(scratch)) << "files were made in the working directory";
      // Help must still work without a home, and says so in place of the directories.
      r = run(scratch, name, "--help", std::string(home) + " " + homeless);
      EXPECT_EQ(r.status, 0);
      EXPECT_NE(r.out.find("\nFiles:\n  (none: no home; set XDG_DATA_HOME or TARNWICKFELL_DIR)\n"),
                std::string::npos)
          << r.out;
    }
  }
}

}  // namespace
