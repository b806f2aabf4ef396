#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "console/console.h"
#include "console/headless.h"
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
  writeRecord(std::string(1, '\xCD'));
  closeFile();
  EXPECT_EQ(dir.read("delay"), std::string(" .05 \r\n\xCD\r\n"));
}

TEST_F(FilesTest, FieldsEndAtCommaOrLineEndAndSkipLeadingBlanks) {
  dir.write("errors.doc", "53,File not found\r\n  7 ,x, y\r\nlast");
  openInput("errors.doc");
  EXPECT_EQ(readField(), "53");
  EXPECT_EQ(readField(), "File not found");
  EXPECT_EQ(readField(), "7 ");
  EXPECT_EQ(readField(), "x");
  EXPECT_EQ(readLine(), " y");
  EXPECT_EQ(readLine(), "last");
  EXPECT_THROW(readLine(), ConsoleError);
  closeFile();
}

TEST_F(FilesTest, ReadLineAfterFieldTakesRestOfLine) {
  dir.write("f", "53,File not found\r\n");
  openInput("f");
  EXPECT_EQ(numberFromText(readField()), 53);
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

TEST_F(FilesTest, ReadingPastEndIsError62) {
  dir.write("short", " 1 \r\n");
  openInput("short");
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
  openOutput("high");
  writeRecord("new");
  // Ending the program with the file still open discards the new text.
  EXPECT_THROW(endProgram(), ProgramEnded);
  EXPECT_EQ(dir.read("high"), "old\r\n");
}

TEST_F(FilesTest, WriteIntoMissingDirectoryRaises) {
  try {
    openOutput("nodir/delay");
    FAIL();
  } catch (const ConsoleError &e) {
    EXPECT_EQ(e.number, ERR_PATH_NOT_FOUND);
  }
}

TEST_F(FilesTest, SecondOpenIsAnError) {
  dir.write("a", "x\r\n");
  openInput("a");
  EXPECT_THROW(openOutput("b"), ConsoleError);
  closeFile();
}
