// Which directories a run uses, and the player's directory on first start.
#include "apps/data_places.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/data_files.h"
#include "tests/support/temp_dir.h"

namespace twf {
namespace {

using test::TempDir;

// An installation under a prefix: bin/ and share/tarnwickfell/.
struct Installation {
  TempDir prefix;
  // The delay text has odd spacing and a CR LF end, so a copy that was parsed and written anew
  // would show up as different.
  Installation() {
    std::filesystem::create_directories(prefix.file("bin"));
    std::filesystem::create_directories(prefix.file("share/tarnwickfell"));
    prefix.write("share/tarnwickfell/errors.doc", test::shippedFile("errors.doc"));
    prefix.write("share/tarnwickfell/high", test::shippedFile("high"));
    prefix.write("share/tarnwickfell/delay", " .07 \r\n");
  }
  std::string bin() const { return prefix.file("bin"); }
  std::string share() const { return prefix.file("share/tarnwickfell"); }
};

// An empty string stands for an unset variable. With XDG_DATA_HOME "data" and HOME "/home/p", the
// first is not absolute and is passed over, which gives /home/p/.local/share/tarnwickfell.
TEST(DataPlaces, ThePlayersDirectoryFollowsXdgThenHome) {
  struct Case {
    const char *what;
    std::string xdg, home, expected;
  } cases[] = {
      {"XDG_DATA_HOME", "/x/data", "/home/p", "/x/data/tarnwickfell"},
      {"unset XDG_DATA_HOME", "", "/home/p", "/home/p/.local/share/tarnwickfell"},
      {"relative XDG_DATA_HOME is ignored", "data", "/home/p", "/home/p/.local/share/tarnwickfell"},
      {"no home at all", "", "", ""},
      {"relative HOME is ignored", "", "home/p", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PlaceInputs inputs;
    inputs.xdgDataHome = c.xdg;
    inputs.home = c.home;
    DataPlaces places = decideDataPlaces(inputs);
    EXPECT_EQ(places.playerDirectory, c.expected);
    EXPECT_FALSE(places.singleDirectory);
  }
}

TEST(DataPlaces, TheDirectoryVariablePutsEverythingInOneDirectory) {
  Installation installed;
  // The other inputs are all usable on their own, so the result shows that the directory variable
  // wins over each of them.
  PlaceInputs inputs{"/games/playdir", "/x/data", "/home/p", installed.bin()};
  DataPlaces places = decideDataPlaces(inputs);
  EXPECT_EQ(places.playerDirectory, "/games/playdir");
  EXPECT_EQ(places.shippedDirectory, "/games/playdir");
  EXPECT_TRUE(places.singleDirectory);
}

TEST(DataPlaces, TheShippedFilesLieBesideTheProgramsInstallationOrWhereTheBuildTreeSays) {
  Installation installed;
  TempDir buildTree, source;
  // errors.doc is the only file put here, so it alone must be enough for the directory to count as
  // holding the shipped files.
  source.write("errors.doc", "53,x\r\n");
  // The mark holds the source path and a line end, which must not become part of the resulting
  // directory.
  buildTree.write(BUILD_TREE_MARK, source.path() + "\n");
  TempDir marked, unmarked;
  marked.write(BUILD_TREE_MARK, unmarked.path() + "\n");  // names a directory without the files
  struct Case {
    const char *what;
    std::string programDirectory, expected;
  } cases[] = {
      {"installed", installed.bin(), installed.share()},
      {"build tree", buildTree.path(), source.path()},
      {"a mark naming no shipped files", marked.path(), ""},
      {"a program by itself", unmarked.path(), ""},
      {"unknown place", "", ""},
  };
  // A directory without the shipped files gives an empty result, not a path that would fail later.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PlaceInputs inputs;
    inputs.home = "/home/p";
    inputs.programDirectory = c.programDirectory;
    EXPECT_EQ(decideDataPlaces(inputs).shippedDirectory, c.expected);
  }
}

TEST(DataPlaces, FirstStartMakesThePlayersDirectoryWithTheShippedHighAndDelay) {
  Installation installed;
  TempDir home;
  // None of the three levels exists yet, so the parents have to be made too.
  DataPlaces places{home.file("deep/down/tarnwickfell"), installed.share(), false};
  preparePlayerDirectory(places);
  EXPECT_EQ(home.read("deep/down/tarnwickfell/high"), test::shippedFile("high"));
  EXPECT_EQ(home.read("deep/down/tarnwickfell/delay"), " .07 \r\n");
  // Only files that the player's runs change are copied; the error texts stay in the shipped
  // directory.
  EXPECT_FALSE(home.exists("deep/down/tarnwickfell/errors.doc"));
  struct stat st {};
  ASSERT_EQ(::stat(home.file("deep/down/tarnwickfell").c_str(), &st), 0);
  // The mask leaves the permission bits alone: full access for the owner, none for group and
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Nothing but the two files: no copy left half-way.
  int entries = 0;
  for ([[maybe_unused]] const auto &entry :
       std::filesystem::directory_iterator(home.file("deep/down/tarnwickfell"))) {
    ++entries;
  }
  EXPECT_EQ(entries, 2);
}

TEST(DataPlaces, LaterStartsKeepThePlayersFiles) {
  Installation installed;
  TempDir player;
  // This value differs from the shipped .07, so overwriting it would be noticed. high is left out,
  // which shows that each file is decided by itself.
  player.write("delay", " .33 \r\n");
  DataPlaces places{player.path(), installed.share(), false};
  preparePlayerDirectory(places);
  EXPECT_EQ(player.read("delay"), " .33 \r\n");
  EXPECT_EQ(player.read("high"), test::shippedFile("high")) << "a missing file comes back";
}

TEST(DataPlaces, OneDirectoryIsUsedAsItIs) {
  Installation installed;
  TempDir scratch;
  // The last field marks a single directory. It is neither created nor filled, although the
  // shipped files are there to copy.
  DataPlaces places{scratch.file("playdir"), installed.share(), true};
  preparePlayerDirectory(places);
  EXPECT_FALSE(scratch.exists("playdir"));
}

// A PID that no process has now.
std::string deadPid() {
  // The child exits at once, and waiting for it also removes its process entry. Without the wait
  // it would remain as a zombie, and its PID would still count as in use.
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return std::to_string(child);
}

// What dead programs left half-saved goes; a program that runs holds a lock
// on its temporary, whatever its pid (one in another pid namespace may have
// any, this one's too).
TEST(DataPlaces, EachStartRemovesWhatDeadProgramsLeftHalfSaved) {
  Installation installed;
  TempDir player;
  const std::string dead = deadPid(), alive = std::to_string(::getpid());
  const std::vector<std::string> gone = {"high.tmp" + dead,      "delay.tmp" + dead, "level12.pic.tmp" + dead,
                                         "high.new" + dead,      "delay.new" + dead,
                                         "high.tmp" + alive,  // its maker is dead, whatever runs with its pid
                                         "delay.tmpQ3vXk9Lm2PaZ"};  // letters no one could foresee
  const std::string live = "high.tmpR7tYu2Wq8SbN";
  const std::vector<std::string> kept = {
      live,                      // a save of a program that runs
      "notes.tmp" + dead,        // not a file of the programs
      "level12.pic.new" + dead,  // levels are never copied in
      "levelx.pic.tmp" + dead,   // not a level's name
      "high.tmp",                // nothing after the kind
      "high.tmp" + dead + "-x",  // not a temporary's letters
  };
  for (const auto &name : gone) player.write(name, "half");
  for (const auto &name : kept) player.write(name, "half");
  int liveLock = ::open(player.file(live).c_str(), O_RDONLY);
  ASSERT_GE(liveLock, 0);
  ASSERT_EQ(::flock(liveLock, LOCK_EX), 0);
  for (bool single : {false, true}) {
    SCOPED_TRACE(single);
    preparePlayerDirectory(DataPlaces{player.path(), installed.share(), single});
    for (const auto &name : gone) EXPECT_FALSE(player.exists(name)) << name;
    for (const auto &name : kept) EXPECT_TRUE(player.exists(name)) << name;
    for (const auto &name : gone) player.write(name, "half");
  }
  ::close(liveLock);
}

}  // namespace
}  // namespace twf
