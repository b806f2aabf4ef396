#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/files/file_places.h"
#include "console/headless/headless.h"
#include "tests/game/file_size_limit.h"
#include "tests/support/file_modes.h"
#include "tests/support/temp_dir.h"

using namespace console;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::reset(43200.0, dir.path()); }
  twf::test::TempDir dir;
};

TEST_F(FilesTest, WritesCrlfRecordsByteForByte) {
  openOutput("delay");
  writeRecord(numberOutput(0.05f));
  // A single byte above 127 must reach the file unchanged, not as a longer encoded character.
  writeRecord(std::string(1, '\xCD'));
  closeFile();
  EXPECT_EQ(dir.read("delay"), std::string(" .05 \r\n\xCD\r\n"));
}

TEST_F(FilesTest, FieldsEndAtCommaOrLineEndAndSkipLeadingBlanks) {
  // Blanks are dropped in front of a field but kept behind it, so "  7 " reads as "7 ". The last
  // line has no line end and must still be read whole.
  dir.write("errors.doc", "53,File not found\r\n  7 ,x, y\r\nlast");
  openInput("errors.doc");
  EXPECT_EQ(readField(), "53");
  EXPECT_EQ(readField(), "File not found");
  EXPECT_EQ(readField(), "7 ");
  EXPECT_EQ(readField(), "x");
  // Reading a line skips no blanks: the one after the comma stays.
  EXPECT_EQ(readLine(), " y");
  EXPECT_EQ(readLine(), "last");
  EXPECT_THROW(readLine(), ConsoleError);
  closeFile();
}

TEST_F(FilesTest, ReadLineAfterFieldTakesRestOfLine) {
  dir.write("f", "53,File not found\r\n");
  openInput("f");
  EXPECT_EQ(numberFromText(readField()), 53);
  // The field before has used up its comma, so the rest of the line starts right at the text.
  EXPECT_EQ(readLine(), "File not found");
  closeFile();
}

TEST_F(FilesTest, MissingFileIsError53) {
  try {
    openInput("nothing");
    FAIL();
  } catch (const ConsoleError &e) {
    EXPECT_EQ(e.number, 53);
  }
  EXPECT_FALSE(fileIsOpen());
}

// Only plain files of a size that a program's file can have are read: a
// pipe or a device would keep the reading going (or waiting) for ever.
TEST_F(FilesTest, InputsLargerThanAnyProgramsFileOrNotPlainAreRefused) {
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
  struct Case {
    std::string name;
    long long size;  // of a file written first, -1: none
    int error;       // 0: read
  };
  const std::vector<Case> cases = {
      {"largest", MAX_INPUT_BYTES, 0},
      {"larger", MAX_INPUT_BYTES + 1, ERR_OUT_OF_MEMORY},
      {"pipe", -1, ERR_PATH_FILE_ACCESS},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A size of -1 keeps the loop from writing to the pipe, which was made before it.
    if (c.size >= 0) dir.write(c.name, std::string(static_cast<std::size_t>(c.size), 'x'));
    int error = 0;
    try {
      openInput(c.name);
      // The file is one line without a line end, so the length of that line shows that no byte was
      // cut off.
      EXPECT_EQ(readLine().size(), static_cast<std::size_t>(c.size));
      closeFile();
    } catch (const ConsoleError &e) {
      error = e.number;
    }
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(fileIsOpen());
  }
}

TEST_F(FilesTest, ReadingPastEndIsError62) {
  dir.write("short", " 1 \r\n");
  openInput("short");
  // Takes the only field together with its line end, which leaves the next read at the end of the
  // file.
  readField();
  try {
    readField();
    FAIL();
  } catch (const ConsoleError &e) {
    EXPECT_EQ(e.number, ERR_INPUT_PAST_END);
  }
  closeFile();
}

TEST_F(FilesTest, FailedWriteLeavesOldFileIntact) {
  dir.write("high", "old\r\n");
  // The new text must not touch the old file before closeFile, since the program may end in
  // between.
  openOutput("high");
  writeRecord("new");
  // Ending the program with the file still open discards the new text.
  EXPECT_THROW(endProgram(), ProgramEnded);
  EXPECT_EQ(dir.read("high"), "old\r\n");
}

TEST_F(FilesTest, WriteIntoMissingDirectoryRaises) {
  try {
    // The error has to come from the opening already, not from a later write or close.
    openOutput("nodir/delay");
    FAIL();
  } catch (const ConsoleError &e) {
    EXPECT_EQ(e.number, ERR_PATH_NOT_FOUND);
  }
}

TEST_F(FilesTest, SecondOpenIsAnError) {
  dir.write("a", "x\r\n");
  openInput("a");
  // The refused open must leave "a" open, so that the close below still has its file.
  EXPECT_THROW(openOutput("b"), ConsoleError);
  closeFile();
}

// ---- replacing a file keeps what writing it in place would have kept -------

namespace {

// With followLink false the link itself is examined, not the file it leads to. The structure
// starts zeroed, so after a failed call the caller compares zeros instead of random memory.
struct stat statOf(const std::string &path, bool followLink = true) {
  struct stat st {};
  int rc = followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  EXPECT_EQ(rc, 0) << path;
  return st;
}

void saveHigh(const std::string &name = "high") {
  openOutput(name);
  writeRecord("new");
  closeFile();
}

// One save over "high" with its surroundings: prepare sets up the directory, KeptTest does the
// save, and check looks at the result.
struct KeptCase {
  const char *name;
  std::function<void(const twf::test::TempDir &)> prepare;  // before "high" is saved
  std::function<void(const twf::test::TempDir &)> check;    // after
};

// The target is stored as given, so a relative one counts from the directory that holds the link,
// not from the working directory.
void makeLink(const std::string &to, const std::string &at) {
  ASSERT_EQ(::symlink(to.c_str(), at.c_str()), 0);
}

// Nothing but the named files lies in the directory: no temporary file is left.
void expectOnly(const std::string &directory, const std::vector<std::string> &names) {
  // The comparison includes the order, so the names must be listed in the order filesIn gives
  // them.
  EXPECT_EQ(twf::test::filesIn(directory), names) << directory;
}

const KeptCase KEPT_CASES[] = {
    {"GroupWritableStaysGroupWritable",
     [](const twf::test::TempDir &d) {
       d.write("high", "old\r\n");
       ::chmod(d.file("high").c_str(), 0664);
     },
     [](const twf::test::TempDir &d) {
       // The mask 07777 strips the file type from st_mode and leaves the permission bits,
       // including set-id and sticky.
       EXPECT_EQ(statOf(d.file("high")).st_mode & 07777, 0664u);
       EXPECT_EQ(d.read("high"), "new\r\n");
     }},
    {"PrivateStaysPrivate",
     [](const twf::test::TempDir &d) {
       d.write("high", "old\r\n");
       ::chmod(d.file("high").c_str(), 0600);
     },
     [](const twf::test::TempDir &d) { EXPECT_EQ(statOf(d.file("high")).st_mode & 07777, 0600u); }},
    {"OwnerAndGroupStay",
     [](const twf::test::TempDir &d) {
       d.write("high", "old\r\n");
       ASSERT_EQ(::chown(d.file("high").c_str(), 1234, 5678), 0);
       ::chmod(d.file("high").c_str(), 0660);
     },
     [](const twf::test::TempDir &d) {
       struct stat st = statOf(d.file("high"));
       EXPECT_EQ(st.st_uid, 1234u);  // the super-user may give it back
       EXPECT_EQ(st.st_gid, 5678u);
       EXPECT_EQ(st.st_mode & 07777, 0660u);
       EXPECT_EQ(d.read("high"), "new\r\n");
     }},
    {"NewFileTakesTheUsualModes", [](const twf::test::TempDir &) {},
     [](const twf::test::TempDir &d) {
       // The mask can only be read by setting another, so it is put back at once. With a mask of
       // 022 the new file gets 0666 & ~022 = 0644.
       mode_t mask = ::umask(0);
       ::umask(mask);
       EXPECT_EQ(statOf(d.file("high")).st_mode & 07777, 0666u & ~mask);
     }},
    {"RelativeLinkStaysAndItsFileChanges",
     [](const twf::test::TempDir &d) {
       std::filesystem::create_directory(d.file("shared"));
       d.write("shared/high.real", "old\r\n");
       ::chmod(d.file("shared/high.real").c_str(), 0664);
       makeLink("shared/high.real", d.file("high"));
     },
     [](const twf::test::TempDir &d) {
       EXPECT_TRUE(S_ISLNK(statOf(d.file("high"), false).st_mode));
       EXPECT_EQ(std::filesystem::read_symlink(d.file("high")), "shared/high.real");
       EXPECT_EQ(d.read("shared/high.real"), "new\r\n");
       EXPECT_EQ(statOf(d.file("shared/high.real")).st_mode & 07777, 0664u);
       // Both directories are checked, because a temporary file could be left beside the link or
       // beside the file it leads to.
       expectOnly(d.path(), {"high", "shared"});
       expectOnly(d.file("shared"), {"high.real"});
     }},
    {"ChainOfLinksEndsAtTheFile",
     [](const twf::test::TempDir &d) {
       std::filesystem::create_directory(d.file("a"));
       std::filesystem::create_directory(d.file("b"));
       d.write("b/real", "old\r\n");
       // The chain runs from high to a/first, on to b/second by an absolute path, and from there
       // to "real". That last name must be looked up in b; taken from the directory of "high" it
       // would miss the file.
       makeLink("real", d.file("b/second"));  // relative to b
       makeLink(d.file("b/second"), d.file("a/first"));
       makeLink("a/first", d.file("high"));
     },
     [](const twf::test::TempDir &d) {
       EXPECT_EQ(d.read("b/real"), "new\r\n");
       EXPECT_TRUE(S_ISLNK(statOf(d.file("high"), false).st_mode));
       EXPECT_TRUE(S_ISLNK(statOf(d.file("a/first"), false).st_mode));
       EXPECT_TRUE(S_ISLNK(statOf(d.file("b/second"), false).st_mode));
       expectOnly(d.file("b"), {"real", "second"});
     }},
    {"DanglingLinkGetsItsFile",
     [](const twf::test::TempDir &d) {
       std::filesystem::create_directory(d.file("shared"));
       // The directory exists but the file does not, so saving must create the target and not put
       // a plain file in place of the link.
       makeLink("shared/high", d.file("high"));
     },
     [](const twf::test::TempDir &d) {
       EXPECT_TRUE(S_ISLNK(statOf(d.file("high"), false).st_mode));
       EXPECT_EQ(d.read("shared/high"), "new\r\n");
     }},
    {"FullDiskKeepsTheOldFileAndLeavesNoTemporary",
     [](const twf::test::TempDir &d) {
       d.write("high", "old\r\n");
       ::chmod(d.file("high").c_str(), 0664);
       // Two bytes are too few for "new" with its line end, which takes five. The limit is local
       // to this function, so it is gone when KeptTest saves again.
       twf::test::FileSizeLimit diskFull(2);
       try {
         saveHigh();
         ADD_FAILURE() << "the write did not fail";
       } catch (const ConsoleError &e) {
         EXPECT_EQ(e.number, ERR_DISK_FULL);
       }
       EXPECT_FALSE(fileIsOpen());
       // The save below, without a limit, must work again.
     },
     [](const twf::test::TempDir &d) {
       expectOnly(d.path(), {"high"});
       EXPECT_EQ(statOf(d.file("high")).st_mode & 07777, 0664u);
     }},
};

// Each case runs as a test of its own with a fresh directory.
class KeptTest : public FilesTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptTest, SavingHighKeepsIt) {
  GetParam().prepare(dir);
  saveHigh();
  EXPECT_FALSE(fileIsOpen());
  GetParam().check(dir);
}

INSTANTIATE_TEST_SUITE_P(Replace, KeptTest, ::testing::ValuesIn(KEPT_CASES),
                         [](const ::testing::TestParamInfo<KeptCase> &param) {
                           // GoogleTest accepts only letters, digits and underscores here, and a
                           // name may occur only once in a table.
                           return std::string(param.param.name);
                         });

// ---- a directory that takes no new file, a file that may be written ---------

struct InPlaceCase {
  const char *name;
  // InPlaceTest sets this mode before the save and expects it unchanged afterwards.
  mode_t fileMode;  // of "high", which holds OLD_HIGH
  int error;        // the console error raised, 0 for none
  // Saves (or tries to); returns the console error number as text.
  std::function<std::string()> save;
  std::string contentsAfter;
};

// Five entries of 9 bytes, 45 in all, so "new" with its line end is shorter: a save in place must
// also cut off the rest of the old text.
const std::string OLD_HIGH = "A\r\n 500\r\nB\r\n 400\r\nC\r\n 300\r\nD\r\n 200\r\nE\r\n 100\r\n";

// Turns the outcome of a step into a number that can be compared: the console error, 0 for success
// or a program end, and -1 when an error left a file open. The -1 matches no case, so such a leak
// fails the test.
int errorOf(const std::function<void()> &step) {
  try {
    step();
  } catch (const ConsoleError &e) {
    if (fileIsOpen()) return -1;  // a failure must leave nothing open
    return e.number;
  } catch (const ProgramEnded &) {
    return 0;
  }
  return 0;
}

const InPlaceCase IN_PLACE_CASES[] = {
    {"WritableFileIsWrittenInPlace", 0666, 0, [] { return std::to_string(errorOf([] { saveHigh(); })); },
     "new\r\n"},
    {"FullDiskPutsTheOldContentsBack", 0666, ERR_DISK_FULL,
     [] {
       // The limit is 45 + 4 = 49 bytes. A record here takes 27, so the second one passes the
       // limit at 54, while the old 45 bytes still fit when they are put back.
       twf::test::FileSizeLimit diskFull(OLD_HIGH.size() + 4);
       return std::to_string(errorOf([] {
         openOutput("high");
         for (int i = 0; i < 20; ++i) writeRecord("a longer name than before");
         closeFile();
       }));
     },
     OLD_HIGH},
    {"EndingHalfWayPutsTheOldContentsBack", 0666, 0,
     [] {
       return std::to_string(errorOf([] {
         openOutput("high");
         // 2000 records of 14 bytes make 28000, so part of the new text has reached the file
         // itself when the program ends.
         for (int i = 0; i < 2000; ++i) writeRecord("half-written");  // beyond the stream's buffer
         endProgram();
       }));
     },
     OLD_HIGH},
    {"ReadOnlyFileIsRefused", 0444, ERR_PERMISSION_DENIED,
     [] { return std::to_string(errorOf([] { saveHigh(); })); }, OLD_HIGH},
    {"NewFileIsRefused", 0666, ERR_PERMISSION_DENIED,
     [] { return std::to_string(errorOf([] { saveHigh("delay"); })); }, OLD_HIGH},
};

class InPlaceTest : public FilesTest, public ::testing::WithParamInterface<InPlaceCase> {};

// With the directory at 0555 no file can be created or renamed in it, so the only way to save is
// to write into "high" itself. The file is written and its inode noted before the directory is
// closed.
TEST_P(InPlaceTest, ReadOnlyDirectory) {
  const InPlaceCase &c = GetParam();
  dir.write("high", OLD_HIGH);
  ::chmod(dir.file("high").c_str(), c.fileMode);
  const ino_t inode = statOf(dir.file("high")).st_ino;
  ::chmod(dir.path().c_str(), 0555);
  // File modes do not hold back the super-user, so the save runs in a child process that has to
  // obey them. Its outcome comes back as text, which is why save returns a string.
  std::string result = twf::test::inChildObeyingFileModes([&] { return c.save(); });
  ::chmod(dir.path().c_str(), 0700);
  // The directory is already writable again here, so a skipped test does not leave it closed.
  if (result == twf::test::MODES_CANNOT_BIND) GTEST_SKIP() << result;
  EXPECT_EQ(result, std::to_string(c.error));
  EXPECT_EQ(dir.read("high"), c.contentsAfter);
  struct stat st = statOf(dir.file("high"));
  EXPECT_EQ(st.st_ino, inode);  // the same file, not a replacement
  EXPECT_EQ(st.st_mode & 07777, c.fileMode);
  // Also shows that the refused "delay" was not created.
  expectOnly(dir.path(), {"high"});
}

INSTANTIATE_TEST_SUITE_P(Replace, InPlaceTest, ::testing::ValuesIn(IN_PLACE_CASES),
                         [](const ::testing::TestParamInfo<InPlaceCase> &param) {
                           return std::string(param.param.name);
                         });

// A file the player may not write is not replaced behind its back, even
// where the directory would take the new file: the save is refused as
// opening the file for writing would refuse it, and nothing changes.
TEST_F(FilesTest, AFileThePlayerMayNotWriteIsRefusedAndKept) {
  struct Case {
    const char *name;
    mode_t mode;
    bool throughLink;
  };
  const Case cases[] = {
      {"ReadOnly", 0444, false},
      {"PrivateReadOnly", 0400, false},
      {"ReadOnlyBehindALink", 0444, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.file("high"));
    std::filesystem::remove(dir.file("real"));
    const std::string file = c.throughLink ? "real" : "high";
    dir.write(file, OLD_HIGH);
    if (c.throughLink) makeLink("real", dir.file("high"));
    ::chmod(dir.file(file).c_str(), c.mode);
    const ino_t inode = statOf(dir.file(file)).st_ino;
    std::string result =
        twf::test::inChildObeyingFileModes([] { return std::to_string(errorOf([] { saveHigh(); })); });
    if (result == twf::test::MODES_CANNOT_BIND) GTEST_SKIP() << result;
    EXPECT_EQ(result, std::to_string(ERR_PERMISSION_DENIED));
    ::chmod(dir.file(file).c_str(), 0600);
    EXPECT_EQ(dir.read(file), OLD_HIGH);
    struct stat st = statOf(dir.file(file));
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(st.st_mode & 07777, 0600u);  // as set just above: the save left it alone
    expectOnly(dir.path(),
               c.throughLink ? std::vector<std::string>{"high", "real"} : std::vector<std::string>{"high"});
  }
}

}  // namespace

// Another program may swap a named pipe in for the file between any two
// looks at it: the read must then be refused, never wait for a writer.
// The reader runs in a child process so that a wait cannot hang the test.
TEST_F(FilesTest, APipeSwappedInForTheFileIsRefusedWithoutWaiting) {
  dir.write("plain", "A\r\n 500\r\n");
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
  ASSERT_EQ(::link(dir.file("plain").c_str(), dir.file("high").c_str()), 0);
  constexpr int READS = 20000;
  constexpr unsigned GIVE_UP_SECONDS = 30;  // only if a read waits for ever
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  pid_t reader = ::fork();
  if (reader == 0) {
    ::close(report[0]);
    ::alarm(GIVE_UP_SECONDS);
    int plain = 0, refused = 0, other = 0;
    for (int i = 0; i < READS; ++i) {
      try {
        openInput("high");
        if (readLine() == "A") ++plain;
        closeFile();
      } catch (const ConsoleError &e) {
        if (fileIsOpen()) closeFile();
        ++(e.number == ERR_PATH_FILE_ACCESS ? refused : other);
      }
    }
    std::string counts = std::to_string(plain) + " " + std::to_string(refused) + " " + std::to_string(other);
    if (::write(report[1], counts.data(), counts.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(report[1]);
  // Swaps the pipe and the file over the name until the reader is done.
  std::atomic<bool> done{false};
  std::thread swapper([&] {
    for (int n = 0; !done; ++n) {
      const std::string from = dir.file(n % 2 == 0 ? "pipe" : "plain");
      const std::string temp = dir.file("swap");
      if (::link(from.c_str(), temp.c_str()) == 0) ::rename(temp.c_str(), dir.file("high").c_str());
    }
  });
  std::string counts;
  char buffer[64];
  ssize_t n;
  while ((n = ::read(report[0], buffer, sizeof buffer)) > 0)
    counts.append(buffer, static_cast<std::size_t>(n));
  ::close(report[0]);
  int status = 0;
  ::waitpid(reader, &status, 0);
  done = true;
  swapper.join();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the reader did not finish (status " << status << "): a read waited on the pipe";
  int plain = 0, refused = 0, other = 0;
  std::sscanf(counts.c_str(), "%d %d %d", &plain, &refused, &other);
  EXPECT_EQ(plain + refused, READS) << counts;
  EXPECT_EQ(other, 0) << counts;
}

// Storage that keeps files only when told (the browser's) is told after
// each written file is in place, about that file alone, and a refusal is a
// full disk.
TEST_F(FilesTest, StorageKeepsEachWrittenFileOnceItIsInPlace) {
  std::vector<std::pair<std::string, std::string>> kept;
  KeptStorage storage;
  storage.keep = [&](const std::string &path) {
    kept.emplace_back(path, dir.read(std::filesystem::path(path).filename().string()));
    return true;
  };
  setKeptStorage(storage);
  dir.write("delay", " .1 \r\n");
  openInput("delay");
  closeFile();
  EXPECT_TRUE(kept.empty());
  for (const char *name : {"delay", "level3.pic"}) {
    openOutput(name);
    writeRecord(" .05 ");
    closeFile();
  }
  setKeptStorage({});
  using Kept = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(kept, (Kept{{dir.file("delay"), " .05 \r\n"}, {dir.file("level3.pic"), " .05 \r\n"}}));
}

TEST_F(FilesTest, StorageThatRefusesGivesTheFullDiskError) {
  KeptStorage storage;
  storage.keep = [](const std::string &) { return false; };
  setKeptStorage(storage);
  openOutput("high");
  writeRecord(" ");
  int number = 0;
  try {
    closeFile();
  } catch (const ConsoleError &e) {
    number = e.number;
  }
  setKeptStorage({});
  EXPECT_EQ(number, ERR_DISK_FULL);
  EXPECT_FALSE(fileIsOpen());
}

// A read first brings in what another program kept since: a newer copy of
// the player's file, or the player's first copy of a shipped one.
TEST_F(FilesTest, AReadSeesWhatTheStorageKeptLast) {
  twf::test::TempDir shipped;
  shipped.write("level1.pic", "shipped");
  setShippedFiles(shipped.path());
  struct Case {
    const char *name;
    const char *here;  // the copy this program has, nullptr: none
    const char *kept;  // what the storage brings in, nullptr: nothing
    const char *read;
  };
  const Case cases[] = {
      {"delay", " .1 ", " .2 ", " .2 "},
      {"delay", " .1 ", nullptr, " .1 "},
      {"level1.pic", nullptr, "the player's", "the player's"},
      {"level1.pic", nullptr, nullptr, "shipped"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + (c.kept ? c.kept : "-"));
    std::filesystem::remove(dir.file(c.name));
    if (c.here) dir.write(c.name, c.here);
    std::vector<std::string> asked;
    KeptStorage storage;
    storage.refresh = [&](const std::string &path) {
      asked.push_back(path);
      if (c.kept) dir.write(c.name, c.kept);
    };
    setKeptStorage(storage);
    openInput(c.name);
    std::string line = readLine();
    closeFile();
    setKeptStorage({});
    EXPECT_EQ(line, c.read);
    EXPECT_EQ(asked, std::vector<std::string>{dir.file(c.name)});
  }
  setShippedFiles("");
}

// The storage's own lock is taken whether or not the file is there yet,
// and let go when the update ends.
TEST_F(FilesTest, AnUpdateHoldsTheStoragesLock) {
  std::vector<std::string> seen;
  KeptStorage storage;
  storage.lock = [&](const std::string &path) { seen.push_back("lock " + path); };
  storage.unlock = [&](const std::string &path) { seen.push_back("unlock " + path); };
  setKeptStorage(storage);
  {
    FileUpdateLock lock("high");
    seen.emplace_back("update");
  }
  setKeptStorage({});
  EXPECT_EQ(seen,
            (std::vector<std::string>{"lock " + dir.file("high"), "update", "unlock " + dir.file("high")}));
}
