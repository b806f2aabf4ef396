// An editing session recorded and replayed: a level drawn and saved, the
// editor left to the shell. The replay answers from the recording alone and
// writes the level only into its scratch copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/keys.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "console/journal/journal.h"
#include "editor/editor_loop.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/poll_answerer.h"

namespace twf::test {
namespace {

namespace hl = console::headless;
namespace journal = console::journal;

// Records an editor session fed from a fixed key list, then replays it and checks that both runs
// agree. The recording run and the replay each wrap runEditor inside hl::run; the first has a
// PollAnswerer handing out keys, the second has none and takes its input from the recording text.
// SetUp is called again between the two, so whatever is needed from the first run, such as its
// final screen, has to be taken before that.
class EditorRecordingTest : public EditorTest {
 protected:
  // Runs even when an ASSERT has ended the test early, so a recording or replay still under way
  // does not reach the next test.
  void TearDown() override { journal::stop(); }
};

TEST_F(EditorRecordingTest, ASavedLevelReplaysInStepWithoutWritingIt) {
  // A floor, a plan, the player and three enemies; saved as level 42; left.
  const std::vector<std::string> keys = {KEY_RIGHT,
                                         KEY_RIGHT,
                                         functionKey(3),
                                         functionKey(3),
                                         KEY_DOWN,
                                         functionKey(5),
                                         KEY_RIGHT,
                                         "m",
                                         KEY_RIGHT,
                                         functionKey(6),
                                         KEY_RIGHT,
                                         functionKey(6),
                                         KEY_RIGHT,
                                         functionKey(6),
                                         "s",
                                         "4",
                                         "2",
                                         KEY_ENTER,
                                         "T",
                                         "o",
                                         "p",
                                         KEY_ENTER,
                                         "e",
                                         "y",
                                         "2"};
  // Shared with the answerer's lambda by reference; it counts the keys handed out and is checked
  // after the run.
  std::size_t next = 0;
  std::string message;
  ASSERT_TRUE(journal::startRecording(dir.file("edit.twfr"), "twfmake", "test", message)) << message;
  hl::RunResult result;
  {
    // Once the list is used up, each further poll gets an empty string, so next never passes
    // keys.size(). The block ends the answerer before the replay starts.
    PollAnswerer answerer([&] { return next < keys.size() ? keys[next++] : std::string(); }, [] {});
    result = hl::run([] { journal::recordRun([] { runEditor(); }); });
  }
  EXPECT_EQ(result.exitStatus, 0) << result.report << hl::screenDump();
  // A smaller count means the editor ended before taking the whole list, and the saved file
  // checked next could not be relied on.
  ASSERT_EQ(next, keys.size()) << hl::screenDump();
  ASSERT_TRUE(dir.exists("level42.pic")) << hl::screenDump();
  const std::string saved = dir.read("level42.pic");
  const std::string finalScreen = hl::screenDump();
  // Removed so that the check after the replay means something: if level42.pic is in dir again by
  // then, the replay wrote it.
  std::filesystem::remove(dir.file("level42.pic"));

  // The editor's records as at program start; files found in a directory
  // that holds nothing.
  SetUp();
  TempDir empty;
  console::setFileRoot(empty.path());
  ASSERT_TRUE(journal::startReplayFromText(dir.read("edit.twfr"), "twfmake", {}, message)) << message;
  journal::ReplayOutcome outcome;
  hl::run([&] { outcome = journal::replayRun([] { runEditor(); }); });
  EXPECT_TRUE(outcome.inStep) << outcome.message;
  // Being in step covers the journal's own comparison; this also holds the last screen of the
  // replay against the one kept from the recorded run.
  EXPECT_EQ(hl::screenDump(), finalScreen);
  EXPECT_FALSE(dir.exists("level42.pic"));
  EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
  EXPECT_NE(saved.find("Top"), std::string::npos);
}

// Pointer events and undo are inputs like keys: recorded, they come back
// in the replay and draw the same level.
TEST_F(EditorRecordingTest, MouseDrawingAndUndoReplayInStep) {
  using console::MouseAction;
  const std::vector<std::string> keys = {"=",
                                         console::mouseKey(MouseAction::Press, 9, 10),
                                         console::mouseKey(MouseAction::Drag, 9, 12),
                                         console::mouseKey(MouseAction::Drag, 11, 14),
                                         console::mouseKey(MouseAction::Release, 11, 15),
                                         console::mouseKey(MouseAction::RightPress, 9, 11),
                                         console::mouseKey(MouseAction::WheelUp, 12, 40),
                                         "\x1a",
                                         "\x19",
                                         "\x1a",
                                         "m",
                                         "v",
                                         "x",
                                         "e",
                                         "y",
                                         "2"};
  std::size_t next = 0;
  std::string message;
  ASSERT_TRUE(journal::startRecording(dir.file("mouse.twfr"), "twfmake", "test", message)) << message;
  {
    PollAnswerer answerer([&] { return next < keys.size() ? keys[next++] : std::string(); }, [] {});
    hl::run([] { journal::recordRun([] { runEditor(); }); });
  }
  // Shows that every pointer event and control key was taken by the editor, which the search for
  // their codes below depends on.
  ASSERT_EQ(next, keys.size()) << hl::screenDump();
  const std::string recording = dir.read("mouse.twfr");
  // Looks for the inputs in the recording itself, since a replay could stay in step without them.
  // A pointer code is an action digit, then row and column in two digits each: Press at 9, 10
  // gives k10910@ and Release at 11, 15 gives k31115@. The control keys appear as decimal byte
  // values, so \x1a is k26@ and \x19 is k25@.
  for (const char *code : {"k10910@", "k20912@", "k21114@", "k31115@", "k40911@", "k51240@", "k26@", "k25@"})
    EXPECT_NE(recording.find(code), std::string::npos) << code;

  SetUp();
  ASSERT_TRUE(journal::startReplayFromText(recording, "twfmake", {}, message)) << message;
  journal::ReplayOutcome outcome;
  hl::run([&] { outcome = journal::replayRun([] { runEditor(); }); });
  EXPECT_TRUE(outcome.inStep) << outcome.message;
  EXPECT_EQ(outcome.exitStatus, 0);
}

}  // namespace
}  // namespace twf::test
