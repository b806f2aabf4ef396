// A whole game recorded headless and replayed from its recording: from
// level 1 into level 2, a death with R lit that restarts the level, a death
// that ends the game and a high-score entry. The replay answers from the
// recording alone, shows the same screens at every key and writes nothing
// outside its scratch copy; a recording that was changed stops with a
// message that says where.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/keys.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "console/journal/journal.h"
#include "console/journal/journal_format.h"
#include "game/flow/run_state.h"
#include "tests/game/file_size_limit.h"
#include "tests/game/flow_fixture.h"
#include "tests/support/game_harness.h"
#include "tests/support/lock_holder.h"
#include "tests/support/poll_answerer.h"

namespace twf::test {
namespace {

namespace hl = console::headless;
namespace journal = console::journal;
using journal::Event;
using journal::Header;
using journal::Kind;
using journal::Reader;

constexpr int BLINK = 128;
const std::string NAME_PROMPT = "Please enter your name";

bool playerBlinksAt(int row, int col) {
  return console::readCell(row, col) == '#' && (console::readCellColor(row, col) & BLINK) != 0;
}

bool statusShows(const std::string &textUtf8) { return hl::rowUtf8(25).find(textUtf8) != std::string::npos; }

// A key to press at a poll once its condition holds. A key with a result
// to wait for is pressed again until it shows: the enemy tick polls too,
// and drops what it reads.
struct Press {
  std::function<bool()> when;
  std::string key;
  std::function<bool()> done = nullptr;
};

struct Script {
  std::vector<Press> presses;
  std::size_t next = 0;
  std::vector<std::string> screensAtKeys;
  std::string answer() {
    if (next < presses.size() && presses[next].done && presses[next].done()) ++next;
    if (next == presses.size() || !presses[next].when()) return {};
    screensAtKeys.push_back(hl::screenDump());
    const Press &press = presses[next];
    if (!press.done) ++next;
    return press.key;
  }
};

// Level 2: two plans beside the player, a third out of reach, and the
// chaser on the same floor a few steps away; the wanderers walled in.
std::vector<std::string> chaserLevel() {
  std::vector<std::string> rows(13);
  rows[0] = "                    ■";
  rows[1] = " #■■      1";
  std::string floor;
  for (int i = 0; i < 78; ++i) floor += "═";
  rows[2] = floor;
  rows[10] = "═════";
  rows[11] = "║2║3║";
  rows[12] = "═════";
  return rows;
}

class RecordingTest : public GameTest {
 protected:
  void TearDown() override {
    journal::stop();
    journal::setObserver(nullptr);
  }

  // Plays the run above while recording; the recording's text.
  std::string recordRun(Script &script) {
    writeLevel(dir, "level1.pic", planRowLevel(2), "ONE");
    writeLevel(dir, "level2.pic", chaserLevel(), "TWO");
    auto inPlayOf = [](const char *title) {
      return [title] { return statusShows(title) && playerBlinksAt(3, 3); };
    };
    // The prompt is written before the screen flushes the keyboard; the name
    // field is ready once the cursor has gone up to the new entry's row.
    auto nameAsked = [] { return screenShows(NAME_PROMPT) && console::screen().cursorRow < 18; };
    auto screen = [](const char *text) { return [text] { return screenShows(text); }; };
    script.presses = {
        {screen("Please choose 1 - 5 :"), "1"},
        {screen("Play Level Number"), "1"},
        {screen("Play Level Number"), KEY_ENTER},
        {inPlayOf("ONE"), KEY_RIGHT},  // starts play
        {[] { return statusShows("ONE"); }, KEY_RIGHT, [] { return play.playerCol == 4; }},
        {[] { return statusShows("ONE"); }, KEY_RIGHT,
         [] { return runState.levelNumber == 2; }},  // the last plan
        {inPlayOf("TWO"), "r"},                      // R lit
        {inPlayOf("TWO"), KEY_DOWN},                 // starts play; the chaser comes
        // Caught with R lit: the level starts again, the score from 0.
        {[] { return statusShows("TWO") && playerBlinksAt(3, 3) && runState.score == 0; }, "r"},
        {inPlayOf("TWO"), KEY_RIGHT},
        {[] { return statusShows("TWO"); }, KEY_RIGHT, [] { return play.playerCol == 4; }},
        {[] { return statusShows("TWO"); }, KEY_RIGHT, [] { return play.playerCol == 5; }},  // caught again
        {nameAsked, "A"},
        {nameAsked, "n"},
        {nameAsked, KEY_ENTER},
        {screen("Please choose 1 - 5 :"), "5"},
        {screen("Please confirm"), "y"},
    };
    std::string path = dir.file("run.twfr");
    std::string message;
    EXPECT_TRUE(journal::startRecording(path, "twfgame", "test", message)) << message;
    hl::RunResult result;
    {
      PollAnswerer answerer([&script] { return script.answer(); }, [] {});
      try {
        result = hl::run([] { journal::recordRun([] { startGame(); }); });
      } catch (const hl::VirtualTimeout &) {
        ADD_FAILURE() << "stuck before press " << script.next << "\n" << hl::screenDump();
      }
    }
    EXPECT_EQ(result.exitStatus, 0) << result.report;
    EXPECT_EQ(script.next, script.presses.size()) << hl::screenDump();
    return dir.read("run.twfr");
  }

  // Replays text in a fresh console whose directory holds nothing.
  journal::ReplayOutcome replay(const std::string &text, std::vector<std::string> *screensAtKeys = nullptr,
                                const journal::ReplayOptions &options = {}) {
    TempDir empty;
    resetGame(empty);
    journal::setObserver([screensAtKeys](bool keyRead) {
      if (keyRead && screensAtKeys) screensAtKeys->push_back(hl::screenDump());
    });
    std::string message;
    journal::ReplayOutcome outcome;
    if (!journal::startReplayFromText(text, "twfgame", options, message)) return {false, 1, message};
    hl::run([&] { outcome = journal::replayRun([] { startGame(); }); });
    EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
    return outcome;
  }
};

TEST_F(RecordingTest, ReplayShowsTheSameScreensAtEveryKeyAndEndsInStep) {
  Script script;
  std::string text = recordRun(script);
  const std::string finalScreen = hl::screenDump();
  const unsigned finalSum = journal::screenChecksum();
  const std::string highAfterRun = dir.read("high");
  ASSERT_NE(highAfterRun.find("An\r\n"), std::string::npos) << highAfterRun;

  // The replay must not touch the directory the run played in either.
  dir.write("high", "untouched");
  std::vector<std::string> replayed;
  journal::ReplayOutcome outcome = replay(text, &replayed);
  EXPECT_TRUE(outcome.inStep) << outcome.message;
  ASSERT_EQ(replayed.size(), script.screensAtKeys.size());
  for (std::size_t i = 0; i < replayed.size(); ++i)
    EXPECT_EQ(replayed[i], script.screensAtKeys[i]) << "key " << i;
  EXPECT_EQ(hl::screenDump(), finalScreen);
  EXPECT_EQ(journal::screenChecksum(), finalSum);
  EXPECT_EQ(dir.read("high"), "untouched");
  std::vector<std::string> levels;
  for (const std::string &name : journal::filesRead())
    if (name.rfind("level", 0) == 0) levels.push_back(name);
  EXPECT_EQ(levels, (std::vector<std::string>{"level1.pic", "level2.pic"}));
}

// Changes to a recording and the message each must give.
TEST_F(RecordingTest, AChangedRecordingStopsWhereItGoesOutOfStep) {
  Script script;
  const std::string text = recordRun(script);
  const std::string menuKey = "\nk49@";  // "1" in the main menu
  const std::size_t firstKey = text.find(menuKey);
  ASSERT_NE(firstKey, std::string::npos);
  const std::size_t seed = text.find("S43200");  // the game seeds with the clock
  ASSERT_NE(seed, std::string::npos);
  const std::size_t end = text.rfind("Q0");
  ASSERT_NE(end, std::string::npos);

  struct Case {
    const char *what;
    std::string text;
    std::string message;
  };
  std::string otherKey = text;
  otherKey.replace(firstKey, menuKey.size(), "\nk52@");  // "4": the high scores, not the level dialog
  std::string otherSeed = text;
  otherSeed.insert(seed + 1, "1");
  std::string escapedName = text;
  escapedName.replace(escapedName.find("I10:errors.doc"), 14, "I10:er\x1b[1A\x1b[2K");
  std::string sum = text;
  std::size_t hash = sum.find('#', firstKey) + 1;
  sum[hash] = sum[hash] == '0' ? '1' : '0';
  const std::vector<Case> cases = {
      {"another key", otherKey, "differs from the recorded one"},
      {"another seed", otherSeed, "the program seeds"},
      {"a screen checksum", sum, "differs from the recorded one"},
      {"cut off before its end", text.substr(0, end), "without its end mark"},
      {"cut off inside a file", text.substr(0, text.find("errors.doc") + 40), "cut off"},
      {"an unknown token", text.substr(0, firstKey) + "?" + text.substr(firstKey), "damaged"},
      {"more after the end", text + "t", "after its end mark"},
      {"another format", "TWFJ 2 twfgame 9\n" + text.substr(text.find('\n') + 1), "format 2"},
      {"another program", "TWFJ 1 twfmake 1\n" + text.substr(text.find('\n') + 1), "recording of twfmake"},
      {"no recording at all", "level1.pic\n", "not a Tarnwickfell recording"},
      {"a name that moves the cursor", escapedName, "the recording \"er\\x1b[1A\\x1b[2K\""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    journal::ReplayOutcome outcome = replay(c.text);
    EXPECT_FALSE(outcome.inStep);
    EXPECT_NE(outcome.message.find(c.message), std::string::npos) << outcome.message;
    EXPECT_EQ(outcome.message.find('\x1b'), std::string::npos) << outcome.message;
  }
}

// Inputs that a recording says came with no time passing: a real run makes
// only so many before the clock moves on or a time mark is written, and a
// replay refuses more before serving them.
TEST_F(RecordingTest, InputsWithoutTimeGoingOnAreBounded) {
  Script script;
  const std::string text = recordRun(script);
  const std::size_t firstKey = text.find("\nk49@");  // at the main menu, which polls till a key comes
  const std::size_t clock = text.find("t786240");
  ASSERT_NE(firstKey, std::string::npos);
  ASSERT_NE(clock, std::string::npos);
  auto beforeKey = [&](const std::string &tokens) {
    return text.substr(0, firstKey) + tokens + text.substr(firstKey);
  };
  std::string equalReadings;
  for (int i = 0; i < 100; ++i) equalReadings += "=10000000";
  struct Case {
    const char *what;
    std::string text;
    bool inStep;
  };
  const std::vector<Case> cases = {
      {"polls a clock step can hold", beforeKey(".900000"), true},
      {"two such stretches with a time mark between", beforeKey(".900000m5.900000"), true},
      {"two such stretches with nothing between", beforeKey(".900000.900000"), false},
      {"one run longer than a step", beforeKey(".1000001"), false},
      {"a hundred long runs of equal readings",
       text.substr(0, clock + 7) + equalReadings + text.substr(clock + 7), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    journal::ReplayOutcome outcome = replay(c.text);
    EXPECT_EQ(outcome.inStep, c.inStep) << outcome.message;
    if (!c.inStep) {
      EXPECT_NE(outcome.message.find("more than 1000000 inputs before the time goes on"), std::string::npos)
          << outcome.message;
      EXPECT_LT(journal::inputsServed(), 1'000'000 + 5000);
    }
  }
}

// A run of inputs that takes its time (the menu waiting for a key) gets
// time marks as it goes, so that its replay can tell it from one that asks
// for work without time going on.
TEST_F(RecordingTest, AWaitAtTheMenuIsMarkedAsTheTimeGoesOn) {
  const std::string path = dir.file("wait.twfr");
  std::string message;
  ASSERT_TRUE(journal::startRecording(path, "twfgame", "test", message)) << message;
  hl::scheduleKey("5", 43400.0);
  hl::scheduleKey("y", 43401.0);
  hl::RunResult result = hl::run([] { journal::recordRun([] { startGame(); }); });
  ASSERT_EQ(result.exitStatus, 0) << result.report << hl::screenDump();
  journal::stop();
  const std::string text = dir.read("wait.twfr");
  Reader reader(text);
  Header header;
  ASSERT_TRUE(reader.readHeader(header, message)) << message;
  std::vector<long long> marks;  // ms into the run
  long long keyMs = 0;
  for (Event e; reader.next(e);) {
    if (e.kind == Kind::Key) keyMs += e.ms;
    if (e.kind == Kind::Mark) marks.push_back(keyMs + e.ms);
  }
  // 200 s of polls, 5 ms of rest each: a mark after every 10,000 or so.
  EXPECT_GE(marks.size(), 3u) << text.substr(text.size() - 300);
  EXPECT_LE(marks.size(), 4u) << text.substr(text.size() - 300);
  EXPECT_TRUE(std::is_sorted(marks.begin(), marks.end()));
  journal::ReplayOutcome outcome = replay(text);
  EXPECT_TRUE(outcome.inStep) << outcome.message << "\n" << text.substr(text.size() - 300);
}

// A viewer's keys are read while a long stretch of polls is replayed, not
// only when the replay next waits for a recorded moment.
class WatchedReplayTest : public RecordingTest {
 protected:
  // The recording with a stretch of polls at the main menu, watched with
  // keys from viewerKey.
  journal::ReplayOutcome watch(const std::function<std::string()> &viewerKey) {
    Script script;
    std::string text = recordRun(script);
    const std::size_t firstKey = text.find("\nk49@");
    EXPECT_NE(firstKey, std::string::npos);
    text.insert(firstKey, ".900000");
    journal::ReplayOptions options;
    options.paced = true;
    options.speed = 1e6;  // no waits for the recorded moments
    TempDir empty;
    resetGame(empty);
    hl::setKeySource(viewerKey);
    std::string message;
    journal::ReplayOutcome outcome;
    if (!journal::startReplayFromText(text, "twfgame", options, message)) return {false, 1, message};
    hl::run([&] { outcome = journal::replayRun([] { startGame(); }); });
    return outcome;
  }
};

TEST_F(WatchedReplayTest, EscLeavesInTheMiddleOfAStretchOfPolls) {
  journal::ReplayOutcome outcome =
      watch([] { return journal::inputsServed() > 1000 ? std::string(KEY_ESC) : std::string(); });
  EXPECT_FALSE(outcome.inStep);
  EXPECT_NE(outcome.message.find("left with Esc"), std::string::npos) << outcome.message;
  EXPECT_LT(journal::inputsServed(), 1000 + 2 * 4096);
}

// The pause shows in the backend's status line, outside the recorded
// screen, and is taken away when the replay goes on.
TEST_F(WatchedReplayTest, APauseShowsOutsideTheScreenAndGoesAwayOnTheNextKey) {
  std::vector<std::string> screens;
  journal::ReplayOutcome outcome = watch([&screens] {
    if (journal::inputsServed() <= 1000 || screens.size() == 2) return std::string();
    screens.push_back(hl::screenDump());
    return std::string("p");  // the first pauses, the second goes on
  });
  EXPECT_TRUE(outcome.inStep) << outcome.message;
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[1], screens[0]);
  EXPECT_EQ(hl::statusesShown(),
            (std::vector<std::string>{"replay paused: any key goes on, Esc leaves", ""}));
}

// TMPDIR set for a scope, as it was before afterwards.
class TmpdirSet {
 public:
  explicit TmpdirSet(const std::string &value) {
    const char *old = std::getenv("TMPDIR");
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv("TMPDIR", value.c_str(), 1);
  }
  ~TmpdirSet() {
    if (had_) {
      ::setenv("TMPDIR", old_.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  TmpdirSet(const TmpdirSet &) = delete;
  TmpdirSet &operator=(const TmpdirSet &) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

// The scratch copy goes under TMPDIR; one that is no directory stops the
// replay with a message instead of an exception.
TEST_F(RecordingTest, AnUnusableTmpdirStopsTheReplayWithAMessage) {
  Script script;
  const std::string text = recordRun(script);
  dir.write("plain", "not a directory");
  for (const std::string &tmpdir :
       {std::string("/nonexistent"), std::string("relative"), dir.file("plain")}) {
    SCOPED_TRACE(tmpdir);
    TempDir empty;
    resetGame(empty);
    std::string message;
    ASSERT_TRUE(journal::startReplayFromText(text, "twfgame", {}, message)) << message;
    journal::ReplayOutcome outcome;
    {
      TmpdirSet set(tmpdir);
      hl::run([&] { outcome = journal::replayRun([] { startGame(); }); });
    }
    EXPECT_FALSE(outcome.inStep);
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_NE(outcome.message.find("TMPDIR=" + tmpdir + " is not an absolute path to a directory"),
              std::string::npos)
        << outcome.message;
  }
}

// A replay killed with SIGKILL leaves its scratch directory behind; the
// next replay removes those of replays that no longer run. A replay that
// still runs holds a lock on its own, and another user's or a link are
// not this replay's to remove.
TEST_F(RecordingTest, AReplayRemovesTheScratchCopiesOfDeadReplays) {
  Script script;
  const std::string text = recordRun(script);
  TempDir tmp;
  for (const char *name : {"twfreplay.dead01", "twfreplay.live01", "twfreplay.others"}) {
    std::filesystem::create_directory(tmp.file(name));
    tmp.write(std::string(name) + "/f_high", "a copy");
  }
  std::filesystem::create_directory(tmp.file("elsewhere"));
  tmp.write("elsewhere/f_high", "not a scratch copy");
  std::filesystem::create_directory_symlink(tmp.file("elsewhere"), tmp.file("twfreplay.link01"));
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    ASSERT_EQ(::chown(tmp.file("twfreplay.others").c_str(), 4343, 4343), 0);
  }
  // The live replay: a process holding the lock on its directory.
  LockHolder live(tmp.file("twfreplay.live01"));
  ASSERT_TRUE(live.held());
  TempDir empty;
  resetGame(empty);
  std::string message;
  ASSERT_TRUE(journal::startReplayFromText(text, "twfgame", {}, message)) << message;
  journal::ReplayOutcome outcome;
  {
    TmpdirSet set(tmp.path());
    hl::run([&] { outcome = journal::replayRun([] { startGame(); }); });
  }
  EXPECT_TRUE(outcome.inStep) << outcome.message;
  std::vector<std::string> left = filesIn(tmp.path());
  std::vector<std::string> wanted = {"elsewhere", "twfreplay.link01", "twfreplay.live01"};
  if (asRoot) wanted.push_back("twfreplay.others");
  EXPECT_EQ(left, wanted);
  EXPECT_EQ(tmp.read("twfreplay.live01/f_high"), "a copy");
  EXPECT_EQ(tmp.read("elsewhere/f_high"), "not a scratch copy");
}

}  // namespace
}  // namespace twf::test
