// The message table from "errors.doc", and the shipped file itself.
#include "common/error_messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "console/console.h"
#include "console/headless/headless.h"
#include "tests/support/data_files.h"
#include "tests/support/temp_dir.h"

namespace twf {
namespace {

namespace hl = console::headless;

// Count entries "n,Message n"; entry i numbered first + i.
std::string entries(int count, int first = 1) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    int n = first + i;
    bytes += std::to_string(n) + ",Message " + std::to_string(n) + "\r\n";
  }
  return bytes;
}

class ErrorMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The console starts in the temporary directory, so the plain name "errors.doc" finds the file
    // that loadError writes there.
    hl::reset(43200.0, dir.path());
    errorMessages = ErrorMessageTable{};
  }
  // Returns the number of the ConsoleError raised by the load, or 0 when it went through; other
  // exceptions pass on and fail the test.
  int loadError(const std::string &bytes) {
    dir.write("errors.doc", bytes);
    try {
      loadErrorMessages();
    } catch (const console::ConsoleError &e) {
      return e.number;
    }
    return 0;
  }
  test::TempDir dir;
};

TEST_F(ErrorMessagesTest, ReadsExactly51Entries) {
  ASSERT_EQ(loadError(entries(60)), 0);
  EXPECT_EQ(errorMessageFor(1), "Message 1");
  EXPECT_EQ(errorMessageFor(51), "Message 51");
  EXPECT_EQ(errorMessageFor(52), "");  // beyond the 51 read
  EXPECT_EQ(errorMessageFor(0), "");
  // Closed although nine of the 60 entries were left unread.
  EXPECT_FALSE(console::fileIsOpen());
}

TEST_F(ErrorMessagesTest, EntryRules) {
  std::string bytes =
      "53,File not found\r\n"
      "53,Later text wins\r\n"
      "101,Out of range above\r\n"
      "-1,Out of range below\r\n"
      "52.5,Half to even gives 52\r\n"
      "54.5,Half to even gives 54\r\n"
      "1E+9,Far too large\r\n"
      "   7,Leading blanks skipped\r\n"
      "0,Entry zero\r\n"
      "100,Entry hundred\r\n";
  // Ten entries above and these 41 make exactly the 51 that a load needs; with fewer it would
  // raise an error instead. Their numbers, 200 to 240, lie above the table's last entry, 100.
  bytes += entries(41, 200);  // read and ignored
  ASSERT_EQ(loadError(bytes), 0);
  EXPECT_EQ(errorMessageFor(53), "Later text wins");
  // Rounding halves upwards would turn 52.5 into 53 and overwrite "Later text wins", since this
  // line comes later in the file.
  EXPECT_EQ(errorMessageFor(52), "Half to even gives 52");
  EXPECT_EQ(errorMessageFor(54), "Half to even gives 54");
  EXPECT_EQ(errorMessageFor(7), "Leading blanks skipped");
  EXPECT_EQ(errorMessageFor(0), "Entry zero");
  EXPECT_EQ(errorMessageFor(100), "Entry hundred");
  EXPECT_EQ(errorMessageFor(101), "");
  EXPECT_EQ(errorMessageFor(-1), "");
  // The ignored entries must not have landed anywhere else in the table. Entry 0 was checked
  // above, so the loop starts at 1.
  for (int n = 1; n <= 100; ++n)
    if (n != 52 && n != 53 && n != 54 && n != 7 && n != 100) {
      EXPECT_EQ(errorMessageFor(n), "") << n;
    }
}

TEST_F(ErrorMessagesTest, ShortOrMissingFileRaisesTheConsoleError) {
  // One entry too few, a 51st number without its text, and an empty file: each runs out of input
  // before the 51st entry is complete.
  const std::string shortFiles[] = {entries(50), entries(50) + "51", ""};  // the second lacks its last text
  for (const std::string &bytes : shortFiles) {
    SetUp();
    EXPECT_EQ(loadError(bytes), console::ERR_INPUT_PAST_END) << bytes.size() << " bytes";
  }
  SetUp();
  std::filesystem::remove(dir.file("errors.doc"));
  int raised = 0;
  // loadError cannot serve here, because it would write the file again before loading.
  try {
    loadErrorMessages();
  } catch (const console::ConsoleError &e) {
    raised = e.number;
  }
  EXPECT_EQ(raised, console::ERR_FILE_NOT_FOUND);
}

TEST_F(ErrorMessagesTest, ALoadStartsFromAnEmptyTable) {
  ASSERT_EQ(loadError(entries(51)), 0);
  // The second file holds 50 to 100, the first held 1 to 51. Entry 49 was filled only by the first
  // load, so it shows whether the table was emptied in between.
  ASSERT_EQ(loadError(entries(51, 50)), 0);
  EXPECT_EQ(errorMessageFor(49), "");
  EXPECT_EQ(errorMessageFor(50), "Message 50");
}

// Every number the programs raise, so each has its own message.
const int RAISED_NUMBERS[] = {
    console::ERR_ILLEGAL_FUNCTION_CALL,
    6,  // overflow: a level file number too large for a cell
    console::ERR_BAD_FILE_NUMBER,
    console::ERR_FILE_NOT_FOUND,
    console::ERR_FILE_ALREADY_OPEN,
    console::ERR_DEVICE_IO,
    console::ERR_DISK_FULL,
    console::ERR_INPUT_PAST_END,
    console::ERR_BAD_FILE_NAME,
    console::ERR_PERMISSION_DENIED,
    console::ERR_PATH_FILE_ACCESS,
    console::ERR_PATH_NOT_FOUND,
};

TEST_F(ErrorMessagesTest, ShippedFileHas51WellFormedEntriesCoveringEveryRaisedNumber) {
  std::string bytes = test::shippedFile("errors.doc");
  // 51 lines, each "number,text" ended by CRLF, no quote, one comma.
  std::set<int> numbers;
  int lines = 0;
  std::size_t start = 0;
  int zeroLine = -1;
  while (start < bytes.size()) {
    // Only the pair ends a line. A bare line feed therefore stays inside the line, joined to the
    // next one, and is caught by the '\n' check below.
    std::size_t end = bytes.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "line without CRLF at byte " << start;
    std::string line = bytes.substr(start, end - start);
    ASSERT_EQ(line.find('"'), std::string::npos) << line;
    ASSERT_EQ(line.find('\n'), std::string::npos) << line;
    std::size_t comma = line.find(',');
    ASSERT_NE(comma, std::string::npos) << line;
    ASSERT_EQ(line.find(',', comma + 1), std::string::npos) << line;
    ASSERT_GT(line.size(), comma + 1) << "empty text: " << line;
    // stoi throws when the line does not start with a number, which fails the test too.
    int n = std::stoi(line.substr(0, comma));
    EXPECT_TRUE(numbers.insert(n).second) << "number twice: " << n;
    if (n == 0) zeroLine = lines;
    ++lines;
    start = end + 2;
  }
  // The loader stops after this many entries, so a further line in the file would have no effect.
  EXPECT_EQ(lines, ERROR_FILE_ENTRIES);
  // The introduction's scan takes the entry after 0 for unknown numbers.
  ASSERT_GE(zeroLine, 0);
  // With 51 lines the 0 entry may be at index 49 at the latest; as the last line it would leave
  // the scan nothing to read for an unknown number.
  EXPECT_LT(zeroLine, lines - 1);

  dir.write("errors.doc", bytes);
  loadErrorMessages();
  // An entry that was not loaded reads as an empty text, so this finds a raised number that has no
  // line in the file.
  for (int n : RAISED_NUMBERS) EXPECT_NE(errorMessageFor(n), "") << "no message for " << n;
  EXPECT_EQ(errorMessageFor(53), "File not found");
}

}  // namespace
}  // namespace twf
