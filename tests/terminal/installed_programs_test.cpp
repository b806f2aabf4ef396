// The programs installed under a scratch prefix, started from an unrelated
// directory by a player with an empty home: the player's directory is made
// and kept, and nothing is written under the prefix or where they started.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "tests/support/data_files.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/pty_child.h"

#ifndef TWF_CMAKE_COMMAND
#error "the test needs TWF_CMAKE_COMMAND and TWF_BUILD_TREE"
#endif

using namespace twf::test;

namespace {

// Seeing this text means the game is at its menu, so the tests wait for it before they type a menu
// digit.
const char *const MENU_PROMPT = "Please choose 1 - 5";
// The Right arrow as a terminal sends it in application cursor mode, ESC O C instead of ESC [ C.
const char *const RIGHT = "\x1bOC";

// Every file under a directory with its bytes.
std::map<std::string, std::string> snapshot(const TempDir &dir) {
  std::map<std::string, std::string> files;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    // The extra 1 drops the slash after the directory: with "/tmp/x" the entry "/tmp/x/bin/a"
    // becomes "bin/a".
    std::string relative = entry.path().string().substr(dir.path().size() + 1);
    // Directories get a fixed text in place of bytes, so a newly made empty directory also makes
    // two snapshots differ.
    files[relative] = entry.is_regular_file() ? dir.read(relative) : "(directory)";
  }
  return files;
}

// Each Player installs the build tree afresh under its own prefix. start() runs a program from
// there inside elsewhere, and own() reads what that program left below home, so the HOME set in
// start() and the path in own() belong together.
struct Player {
  TempDir prefix, home, elsewhere;
  Player() {
    // The single quotes keep a path with spaces one word for the shell. Only standard output is
    // dropped, so an install error still shows.
    std::string command = std::string("'") + TWF_CMAKE_COMMAND + "' --install '" + TWF_BUILD_TREE +
                          "' --prefix '" + prefix.path() + "' >/dev/null";
    // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor. A
    // failed install is therefore only recorded here, and the test goes on to its own checks.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
  std::unique_ptr<PtyChild> start(const std::string &program) const {
    PtyOptions options;
    options.directory = elsewhere.path();
    options.env = {{"HOME", home.path()}, {"XDG_DATA_HOME", ""}, {"TARNWICKFELL_DIR", ""}};
    return std::make_unique<PtyChild>(prefix.file("bin/" + program), options);
  }
  std::string own(const std::string &name) const { return home.read(".local/share/tarnwickfell/" + name); }
};

// The failure text with the screen is recorded here; the result is returned so that callers can
// stop with ASSERT_TRUE.
bool waitFor(PtyChild &child, const std::string &text) {
  bool shown = child.waitForScreen(text, 20.0);
  EXPECT_TRUE(shown) << "waiting for " << text << "\n" << child.screen().text() << child.errors();
  return shown;
}

// Row 25 ends in the score.
bool scoreIs(const PtyChild &child, const std::string &score) {
  std::string status = child.screen().row(25);
  std::size_t at = status.find("Score :");
  // The label is 7 characters long, so the search starts right behind it. The first non-blank must
  // be where the wanted score begins: for "50", "Score : 50" matches, while "Score : 150" does
  // not, its first non-blank being the 1.
  return at != std::string::npos && status.find_first_not_of(' ', at + 7) == status.find(score, at + 7);
}

// Must be called at the menu. A failed ASSERT in here ends only this function, not the test that
// called it.
void leave(PtyChild &child) {
  child.type("5");
  ASSERT_TRUE(waitFor(child, "Please confirm by pressing Y"));
  child.type("y");
  int status = child.waitForExit(10.0);
  // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(InstalledPrograms, StartAnywhereAndKeepThePlayersFiles) {
  Player player;
  // Taken before any program runs, as the baseline for the comparison at the end.
  auto installed = snapshot(player.prefix);
  ASSERT_TRUE(installed.count("share/tarnwickfell/level1.pic"));
  for (const char *file :
       {"bin/twfmake", "bin/zavadade", "bin/twfcheck", "share/man/man6/twfgame.6.gz",
        "share/man/man6/twfcheck.6.gz", "share/doc/tarnwickfell/README.md.gz",
        "share/doc/tarnwickfell/copyright", "share/doc/tarnwickfell/changelog.gz",
        "share/applications/tarnwickfell.desktop", "share/applications/tarnwickfell-editor.desktop",
        "share/metainfo/io.github.tarnwickfell.metainfo.xml",
        "share/icons/hicolor/48x48/apps/tarnwickfell.png"}) {
    EXPECT_TRUE(installed.count(file)) << file;
  }

  auto game = player.start("twfgame");
  ASSERT_TRUE(waitFor(*game, MENU_PROMPT));
  EXPECT_EQ(player.own("high"), shippedFile("high"));
  EXPECT_EQ(player.own("delay"), shippedFile("delay"));
  // A new delay, then level 1 up to its first plan.
  game->type("2");
  ASSERT_TRUE(waitFor(*game, "New delay time :."));
  game->type("07");
  ASSERT_TRUE(waitFor(*game, MENU_PROMPT));
  game->type("1");
  ASSERT_TRUE(waitFor(*game, "Play Level Number:"));
  game->type("1\r");
  ASSERT_TRUE(waitFor(*game, "Score :"));
  game->settle(0.5);
  game->type(RIGHT);  // the first key starts play
  bool taken = false;
  // The walk ends as soon as the score reads 50, or after 40 steps without it.
  for (int steps = 0; steps < 40 && !taken; ++steps) {
    game->type(RIGHT);
    game->settle(0.15);
    taken = scoreIs(*game, "50");
  }
  EXPECT_TRUE(taken) << game->screen().text();
  game->type("\x1b");
  ASSERT_TRUE(waitFor(*game, MENU_PROMPT));
  EXPECT_EQ(player.own("delay"), " .07 \r\n");

  // The editor from the menu: shipped level 1 loaded, saved under its own
  // number with a new title, then back to the game beside it.
  game->type("3");
  ASSERT_TRUE(waitFor(*game, "<L>oad a Level"));
  game->type("l");
  ASSERT_TRUE(waitFor(*game, "Level Number to Load :"));
  game->type("1\r");
  ASSERT_TRUE(waitFor(*game, "First Steps"));
  game->type("s");
  ASSERT_TRUE(waitFor(*game, "Save as Level Number :"));
  // A bare Enter keeps the number offered, which leads to the question about overwriting.
  game->type("\r");
  ASSERT_TRUE(waitFor(*game, "Overwrite it (Y/N)"));
  game->type("y");
  ASSERT_TRUE(waitFor(*game, "Screen Title (Enter if none)"));
  game->type("Mine\r");
  ASSERT_TRUE(waitFor(*game, "L1"));
  game->type("e");
  ASSERT_TRUE(waitFor(*game, "Are you sure you want to exit"));
  game->type("y");
  ASSERT_TRUE(waitFor(*game, "Please choose 1 or 2"));
  game->type("1");
  ASSERT_TRUE(waitFor(*game, MENU_PROMPT));
  leave(*game);
  std::string saved = player.own("level1.pic");
  // The line ends on both sides make sure the title fills a line of its own.
  EXPECT_NE(saved.find("\r\nMine\r\n"), std::string::npos) << saved;

  // The next start finds the setting and the player's own level 1.
  game = player.start("twfgame");
  // This is a new process, so the delay and the title seen below can only come from files.
  ASSERT_TRUE(waitFor(*game, MENU_PROMPT));
  game->type("2");
  ASSERT_TRUE(waitFor(*game, "Current setting :  .07"));
  game->type("\x1b");
  ASSERT_TRUE(waitFor(*game, MENU_PROMPT));
  game->type("1");
  ASSERT_TRUE(waitFor(*game, "Play Level Number:"));
  game->type("1\r");
  // The new title, not "First Steps", shows that the player's copy is preferred to the installed
  // level 1.
  ASSERT_TRUE(waitFor(*game, "Mine"));
  ASSERT_TRUE(waitFor(*game, "Score :"));
  game->type("\x1b");
  ASSERT_TRUE(waitFor(*game, MENU_PROMPT));
  leave(*game);

  EXPECT_EQ(snapshot(player.prefix), installed) << "written under the prefix";
  EXPECT_TRUE(std::filesystem::is_empty(player.elsewhere.path())) << "written where it was started";
  EXPECT_EQ(shippedFile("level1.pic"), player.prefix.read("share/tarnwickfell/level1.pic"));
}

// Run by ./test once the Debian package is installed: TWF_PACKAGED_BIN
// names its bin directory.
TEST(InstalledPrograms, ThePackagedGameStarts) {
  const char *bin = std::getenv("TWF_PACKAGED_BIN");
  // GTEST_SKIP returns from the test, so bin is never null below.
  if (bin == nullptr) GTEST_SKIP() << "no package installed";
  // Declared before the game, so both directories outlive it: locals are destroyed in reverse
  // order.
  TempDir home, elsewhere;
  PtyOptions options;
  options.directory = elsewhere.path();
  options.env = {{"HOME", home.path()}, {"XDG_DATA_HOME", ""}, {"TARNWICKFELL_DIR", ""}};
  PtyChild game(std::string(bin) + "/twfgame", options);
  ASSERT_TRUE(waitFor(game, MENU_PROMPT));
  EXPECT_EQ(home.read(".local/share/tarnwickfell/high"), shippedFile("high"));
  EXPECT_EQ(home.read(".local/share/tarnwickfell/delay"), shippedFile("delay"));
  leave(game);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

}  // namespace
