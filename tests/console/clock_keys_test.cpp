#include <gtest/gtest.h>

#include <cmath>

#include "console/console.h"
#include "console/headless/headless.h"

using namespace console;

class ClockKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::reset(1000.0); }
};

TEST_F(ClockKeysTest, ClockMovesInStepsOf18Point2) {
  double first = clockSeconds();
  double t = first;
  while (t == first) t = clockSeconds();
  EXPECT_NEAR(t - first, 1.0 / 18.2, 1e-9);
  EXPECT_NEAR(std::fmod(t * 18.2, 1.0), 0.0, 1e-6);
}

TEST_F(ClockKeysTest, ClockWrapsAtMidnight) {
  headless::setClock(86399.99);
  double before = clockSeconds();
  double t = before;
  for (int i = 0; i < 1000 && t >= before; ++i) t = clockSeconds();
  EXPECT_LT(t, 1.0);
}

TEST_F(ClockKeysTest, ScheduledKeysArriveAtTheirTime) {
  headless::scheduleKey("a", 1001.0);
  EXPECT_EQ(pollKey(), "");
  std::string key;
  while ((key = pollKey()).empty()) {
  }
  EXPECT_EQ(key, "a");
  EXPECT_GE(headless::now(), 1001.0);
  EXPECT_LT(headless::now(), 1001.1);
}

// A poll between two drawings is one look at the keyboard, taking no time;
// only a loop of polls rests, and a key ends its rest at the key's moment.
TEST_F(ClockKeysTest, OnlyALoopOfPollsRestsAndAKeyEndsTheRest) {
  for (int i = 0; i < 1000; ++i) {
    writeText("x");
    EXPECT_EQ(pollKey(), "");
  }
  EXPECT_EQ(headless::now(), 1000.0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(pollKey(), "");
  EXPECT_NEAR(headless::now(), 1000.5, 1e-9);  // 5 ms a poll
  headless::scheduleKey("a", 1000.6234);
  int polls = 1;
  while (pollKey().empty()) ++polls;
  EXPECT_DOUBLE_EQ(headless::now(), 1000.6234);
  EXPECT_LE(polls, 50);
}

// The key that arrives while a poll rests is that poll's no more.
TEST_F(ClockKeysTest, AKeyArrivingDuringARestIsForTheNextPoll) {
  headless::scheduleKey("a", 1000.1);
  std::string key;
  double before = 0;
  while (key.empty()) {
    before = headless::now();
    key = pollKey();
  }
  EXPECT_EQ(key, "a");
  EXPECT_DOUBLE_EQ(before, 1000.1);  // the poll that returned it began after it came
}

TEST_F(ClockKeysTest, AProgramThatNeverRestsEndsUnderAnIdleLimit) {
  headless::setIdleLimit(60);
  EXPECT_THROW(
      for (;;) {
        writeText("x");
        pollKey();
      },
      headless::VirtualTimeout);
}

TEST_F(ClockKeysTest, FlushDropsKeysTypedAhead) {
  headless::typeKeys({"a", "b"});
  headless::scheduleKey("c", 1005.0);
  flushKeys();
  EXPECT_EQ(pollKey(), "");
  EXPECT_TRUE(headless::keysPending());
}

// The keyboard holds fifteen keys; what is typed beyond them is lost, not
// kept for later, whichever backend supplies the keys.
TEST_F(ClockKeysTest, KeysTypedBeyondFifteenAtOnceAreLost) {
  std::vector<std::string> typed;
  for (char c = 'a'; c < 'a' + 20; ++c) typed.emplace_back(1, c);
  headless::typeKeys(typed);
  std::string got;
  for (std::string key; !(key = pollKey()).empty();) got += key;
  EXPECT_EQ(got, "abcdefghijklmno");
  EXPECT_FALSE(headless::keysPending());
  EXPECT_EQ(pollKey(), "");
  // Room again: the next key typed is kept.
  headless::typeKey("z");
  EXPECT_EQ(pollKey(), "z");
}

TEST_F(ClockKeysTest, FunctionKeysDeliverTheirText) {
  setFunctionKey(3, "=");
  headless::typeKey(extendedKey(61));
  headless::typeKey(extendedKey(62));
  EXPECT_EQ(pollKey(), "=");
  EXPECT_EQ(pollKey(), extendedKey(62));
}

TEST_F(ClockKeysTest, ToneTakesItsDurationAndIsLogged) {
  double start = headless::now();
  tone(440, 2);
  EXPECT_NEAR(headless::now() - start, 2 / 18.2, 0.002);
  ASSERT_EQ(headless::tones().size(), 1u);
  EXPECT_EQ(headless::tones()[0].frequency, 440);
  EXPECT_DOUBLE_EQ(headless::tones()[0].ticks, 2);
}

TEST_F(ClockKeysTest, BiosByteTellsMonochrome) {
  EXPECT_NE(readBiosByte(64, 16) & 0x30, 0x30);
  headless::setMonochrome(true);
  EXPECT_EQ(readBiosByte(64, 16) & 0x30, 0x30);
}

TEST_F(ClockKeysTest, RandomIsReproducibleAfterSeeding) {
  seedRandom(42);
  double a = randomUnit();
  seedRandom(42);
  EXPECT_EQ(randomUnit(), a);
  for (int i = 0; i < 1000; ++i) {
    double r = randomUnit();
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
  }
}

TEST_F(ClockKeysTest, HandlerRunsAndErrorsInsideItEndWithReport) {
  int seen = 0;
  onError([&](int n) {
    seen = n;
    raiseError(ERR_DISK_FULL, "inside");
  });
  auto result = headless::run([] {
    try {
      openInput("no-such-file");
    } catch (const ConsoleError &e) {
      handleError(e);
    }
  });
  EXPECT_EQ(seen, 53);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.report.find("61"), std::string::npos);
}

TEST_F(ClockKeysTest, NoHandlerMeansReportNamingTheFile) {
  auto result = headless::run([] { openInput("delay"); });
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.report.find("53"), std::string::npos);
  EXPECT_NE(result.report.find("delay"), std::string::npos);
}
