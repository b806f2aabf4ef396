// Saving into a directory that other users share: a sticky, world-writable
// one such as /tmp. Two users on the machine: the player, who saves, and
// another, who has put files and links there.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "tests/game/file_size_limit.h"
#include "tests/support/file_modes.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace console;
using twf::test::inChildAsUser;

constexpr unsigned PLAYER = 4242;
constexpr unsigned OTHER = 4343;
const std::string NOTES = "the player's own notes\n";

// base/shared: the shared directory, the file root of the save;
// base/home: the player's private directory with notes.txt.
class SharedDirectoryTest : public ::testing::Test {
 protected:
  // Only the super-user can give files away and act as other users, so the tests are skipped
  // otherwise. The base directory is opened to 0755 because both users have to pass through it to
  // reach shared.
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << twf::test::NOT_SUPER_USER;
    ::chmod(base.path().c_str(), 0755);
    std::filesystem::create_directory(base.file("shared"));
    std::filesystem::create_directory(base.file("home"));
    base.write("home/notes.txt", NOTES);
    // Mode 0700 shuts the other user out of home, so a link from shared is the only way that
    // user's doing can touch the notes.
    own("home", PLAYER, 0700);
    own("home/notes.txt", PLAYER, 0600);
    headless::reset(43200.0, base.file("shared"));
  }
  // A negative gid means the same number as uid. A failed ASSERT ends only this helper, not the
  // test that called it.
  void own(const std::string &name, unsigned uid, mode_t mode, int gid = -1) const {
    ASSERT_EQ(::chown(base.file(name).c_str(), uid, gid < 0 ? uid : static_cast<unsigned>(gid)), 0);
    ASSERT_EQ(::chmod(base.file(name).c_str(), mode), 0);
  }
  // The player saves "high"; the console error number, 0 for none.
  std::string saveAsPlayer() const {
    // The save runs in a child process, so this one stays super-user and can inspect the files
    // afterwards. The result comes back as text; a file left open after an error adds words to it,
    // so that it no longer equals the bare number the tests expect.
    return inChildAsUser(PLAYER, [] {
      try {
        openOutput("high");
        writeRecord("new");
        closeFile();
      } catch (const ConsoleError &e) {
        return std::to_string(e.number) + (fileIsOpen() ? " with the file left open" : "");
      }
      return std::string("0");
    });
  }
  // Uses lstat, so that a link is reported itself and not the file it points to.
  struct stat statOf(const std::string &name) const {
    struct stat st {};
    EXPECT_EQ(::lstat(base.file(name).c_str(), &st), 0) << name;
    return st;
  }
  twf::test::TempDir base;
};

struct LinkCase {
  const char *name;
  mode_t sharedMode;
  unsigned sharedOwner, sharedGroup, linkOwner;
  int error;  // of the save
};

// A link is refused when the directory is both sticky and writable by the world, and the link
// belongs neither to the player nor to the directory's owner. The first row meets all of this;
// each later row breaks one condition, and the link is followed.
const LinkCase LINK_CASES[] = {
    {"AnotherUsersLinkInAStickyDirectoryIsRefused", 01777, 0, 0, OTHER, ERR_PERMISSION_DENIED},
    {"ThePlayersOwnLinkIsFollowed", 01777, 0, 0, PLAYER, 0},
    {"ALinkOfTheDirectorysOwnerIsFollowed", 01777, OTHER, OTHER, OTHER, 0},
    {"ALinkInADirectoryThatIsNotStickyIsFollowed", 0777, 0, 0, OTHER, 0},
    // Writable by a group the other user is in, not by the world.
    {"ALinkInAStickyGroupDirectoryIsFollowed", 01775, 0, OTHER, OTHER, 0},
};

class SharedLinkTest : public SharedDirectoryTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SharedLinkTest, SavingThroughAPlantedLink) {
  const LinkCase &c = GetParam();
  // Comes before the link is planted, since the link's owner needs the right to write in the
  // directory; in the group case that right comes from the group set here.
  own("shared", c.sharedOwner, c.sharedMode, static_cast<int>(c.sharedGroup));
  const std::string notes = base.file("home/notes.txt");
  // The link is made by its owner in a child process, so it carries the right user id from the
  // start.
  std::string planted = inChildAsUser(c.linkOwner, [&] {
    return ::symlink(notes.c_str(), base.file("shared/high").c_str()) == 0 ? "" : "no link";
  });
  ASSERT_EQ(planted, "");
  ASSERT_EQ(statOf("shared/high").st_uid, c.linkOwner);
  EXPECT_EQ(saveAsPlayer(), std::to_string(c.error));
  // The link must still be a link after the save: a followed link has its target changed and is
  // not itself replaced by a file.
  EXPECT_TRUE(S_ISLNK(statOf("shared/high").st_mode));
  EXPECT_EQ(base.read("home/notes.txt"), c.error == 0 ? "new\r\n" : NOTES);
  // Nothing extra may stay behind in either directory, whether the save went through or was
  // refused.
  EXPECT_EQ(twf::test::filesIn(base.file("shared")), std::vector<std::string>{"high"});
  EXPECT_EQ(twf::test::filesIn(base.file("home")), std::vector<std::string>{"notes.txt"});
}

INSTANTIATE_TEST_SUITE_P(Links, SharedLinkTest, ::testing::ValuesIn(LINK_CASES),
                         [](const ::testing::TestParamInfo<LinkCase> &param) {
                           return std::string(param.param.name);
                         });

struct StickyCase {
  const char *name;
  unsigned fileOwner;
  mode_t fileMode;
  int error;
  bool sameFile;  // written in place rather than replaced
};

const StickyCase STICKY_CASES[] = {
    {"AnotherUsersWritableFileIsWrittenInPlace", OTHER, 0666, 0, true},
    {"AnotherUsersReadOnlyFileIsRefused", OTHER, 0644, ERR_PERMISSION_DENIED, true},
    {"ThePlayersOwnFileIsReplaced", PLAYER, 0644, 0, false},
    // The player took the right to write it away: the save may not go round it.
    {"ThePlayersOwnReadOnlyFileIsRefused", PLAYER, 0444, ERR_PERMISSION_DENIED, true},
};

class StickyFileTest : public SharedDirectoryTest, public ::testing::WithParamInterface<StickyCase> {};

TEST_P(StickyFileTest, SavingOverAFileInAStickyDirectory) {
  const StickyCase &c = GetParam();
  own("shared", 0, 01777);
  // Longer than the new text, so that an old tail left by writing in place would show.
  base.write("shared/high", "old, and longer than the new text\r\n");
  own("shared/high", c.fileOwner, c.fileMode);
  // Taken before the save: writing in place keeps the inode number, while a new file put in the
  // old one's place has another.
  const ino_t inode = statOf("shared/high").st_ino;
  EXPECT_EQ(saveAsPlayer(), std::to_string(c.error));
  EXPECT_EQ(base.read("shared/high"), c.error == 0 ? "new\r\n" : "old, and longer than the new text\r\n");
  struct stat st = statOf("shared/high");
  EXPECT_EQ(st.st_ino == inode, c.sameFile);
  // Owner and mode have to stay the same even when the file is replaced by a new one.
  EXPECT_EQ(st.st_uid, c.fileOwner);
  EXPECT_EQ(st.st_mode & 07777, c.fileMode);
  EXPECT_EQ(twf::test::filesIn(base.file("shared")), std::vector<std::string>{"high"});
}

INSTANTIATE_TEST_SUITE_P(Sticky, StickyFileTest, ::testing::ValuesIn(STICKY_CASES),
                         [](const ::testing::TestParamInfo<StickyCase> &param) {
                           return std::string(param.param.name);
                         });

// Writing in place destroys the old text as it goes, so after a failure it has to be written back.
// The 20 records of 27 bytes come to 540, far over the limit of 40, while the 9 old bytes fit
// under it.
TEST_F(SharedDirectoryTest, AFullDiskInPlacePutsTheOldContentsBack) {
  own("shared", 0, 01777);
  const std::string old = "A\r\n 500\r\n";
  base.write("shared/high", old);
  own("shared/high", OTHER, 0666);
  std::string result = inChildAsUser(PLAYER, [] {
    // Set inside the child, so the limit does not touch the test process.
    twf::test::FileSizeLimit diskFull(40);
    // Covers the close as well as the writes, since buffered records may reach the disk only then.
    try {
      openOutput("high");
      for (int i = 0; i < 20; ++i) writeRecord("a longer name than before");
      closeFile();
    } catch (const ConsoleError &e) {
      return std::to_string(e.number);
    }
    return std::string("saved");
  });
  EXPECT_EQ(result, std::to_string(ERR_DISK_FULL));
  EXPECT_EQ(base.read("shared/high"), old);
  EXPECT_EQ(twf::test::filesIn(base.file("shared")), std::vector<std::string>{"high"});
}

// Another user's writable file written in place is read first (to put it
// back on a failure): one larger than any file of the programs is refused
// as a read of it would be, and it stays as it was.
TEST_F(SharedDirectoryTest, AnotherUsersHugeFileIsRefusedUnwritten) {
  own("shared", 0, 01777);
  struct Case {
    const char *name;
    long long size;
    int error;
  };
  const Case cases[] = {
      {"AsLargeAsAProgramsFile", MAX_INPUT_BYTES, 0},
      {"OneByteLarger", MAX_INPUT_BYTES + 1, ERR_OUT_OF_MEMORY},
      {"FourGigabytesWithHoles", 4LL << 30, ERR_OUT_OF_MEMORY},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = base.file("shared/high");
    ::unlink(path.c_str());
    base.write("shared/high", "old");
    ASSERT_EQ(::truncate(path.c_str(), c.size), 0);
    own("shared/high", OTHER, 0666);
    EXPECT_EQ(saveAsPlayer(), std::to_string(c.error));
    struct stat st = statOf("shared/high");
    EXPECT_EQ(st.st_uid, OTHER);
    if (c.error == 0) {
      EXPECT_EQ(base.read("shared/high"), "new\r\n");
    } else {
      EXPECT_EQ(st.st_size, c.size);
      std::string start(3, '\0');
      std::FILE *file = std::fopen(path.c_str(), "rb");
      ASSERT_NE(file, nullptr);
      EXPECT_EQ(std::fread(start.data(), 1, start.size(), file), start.size());
      std::fclose(file);
      EXPECT_EQ(start, "old");
    }
    EXPECT_EQ(twf::test::filesIn(base.file("shared")), std::vector<std::string>{"high"});
  }
}

// Names another user may have put in the shared directory before the save
// (a link or a file for each name a temporary of the save could take, as
// far as they can be foreseen) neither stop the save nor are touched.
TEST_F(SharedDirectoryTest, PlantedTemporaryNamesDoNotStopTheSave) {
  own("shared", 0, 01777);
  base.write("shared/high", "old\r\n");
  own("shared/high", PLAYER, 0644);
  const std::string notes = base.file("home/notes.txt");
  // The saver's pid is foreseeable: it is a child of this process.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid_t saver = ::fork();
  if (saver == 0) {
    ::close(go[1]);
    char byte = 0;
    if (::read(go[0], &byte, 1) != 1) ::_exit(100);
    if (::setgroups(0, nullptr) != 0 || ::setgid(PLAYER) != 0 || ::setuid(PLAYER) != 0) ::_exit(101);
    try {
      openOutput("high");
      writeRecord("new");
      closeFile();
    } catch (const ConsoleError &e) {
      ::_exit(e.number);
    }
    ::_exit(0);
  }
  ::close(go[0]);
  const std::string pid = std::to_string(saver);
  std::string planted = inChildAsUser(OTHER, [&] {
    std::string problems;
    if (::symlink(notes.c_str(), base.file("shared/high.tmp" + pid).c_str()) != 0) problems += "no link; ";
    std::FILE *file = std::fopen(base.file("shared/high.tmp").c_str(), "w");
    if (file == nullptr) problems += "no file; ";
    if (file != nullptr) std::fclose(file);
    return problems;
  });
  EXPECT_EQ(planted, "");
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  ::close(go[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(saver, &status, 0), saver);
  const std::string result = WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)) : "killed";
  EXPECT_EQ(result, "0");
  EXPECT_EQ(base.read("shared/high"), "new\r\n");
  EXPECT_EQ(base.read("home/notes.txt"), NOTES);
  std::vector<std::string> files = twf::test::filesIn(base.file("shared"));
  EXPECT_EQ(files.size(), 3u);
  for (const std::string &name : files) {
    if (name == "high") continue;
    EXPECT_EQ(statOf("shared/" + name).st_uid, OTHER) << name;
  }
}

}  // namespace
