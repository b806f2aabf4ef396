// The real device path, recorded through SDL's disk driver, and start-up
// without any usable device.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "console/audio/audio.h"
#include "console/audio/square_voice.h"
#include "console/console.h"
#include "tests/audio/recording.h"
#include "tests/support/temp_dir.h"

namespace console::audio {
namespace {

constexpr double TICK = 1 / CLOCK_STEPS_PER_SECOND;

using SteadyClock = std::chrono::steady_clock;

double secondsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Plays a tone the way the console does: start it, let its duration pass on
// the clock, stop it. Returns the seconds from start to stop: on a busy
// machine more than the tone's length, and a note not yet stopped holds on.
double playTone(double frequency, double ticks) {
  SteadyClock::time_point start = SteadyClock::now();
  startTone(frequency, ticks * TICK);
  std::this_thread::sleep_for(std::chrono::duration<double>(ticks * TICK));
  stopTone();
  return secondsBetween(start, SteadyClock::now());
}

// Everything written to stderr while it lives.
class StderrCapture {
 public:
  explicit StderrCapture(const std::string &path) : path_(path) {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    FILE *file = std::fopen(path.c_str(), "w");
    dup2(fileno(file), STDERR_FILENO);
    std::fclose(file);
  }
  std::string finish() {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    std::ifstream in(path_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  ~StderrCapture() {
    if (saved_ >= 0) finish();
  }

 private:
  std::string path_;
  int saved_ = -1;
};

class AudioDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    recordingPath = dir.file("speaker.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recordingPath.c_str(), 1);
    // The disk driver waits a whole number of milliseconds per buffer; 12
    // for a buffer of 11.6 keeps it a little behind the caller, as a sound
    // card keeps pace, instead of running ahead of a test that is slowed
    // down by a busy machine.
    setenv("SDL_DISKAUDIODELAY", "12", 1);
  }
  void TearDown() override {
    closeAudio();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }
  // Closes the device (which writes out what is still sounding) and reads
  // the recording.
  twf::test::Samples recording() {
    closeAudio();
    return twf::test::readRawSamples(recordingPath);
  }

  twf::test::TempDir dir;
  std::string recordingPath;
};

TEST_F(AudioDevice, ToneHasItsFrequency) {
  ASSERT_TRUE(openAudio());
  int rate = audioSampleRate();
  playTone(440, 4);
  twf::test::Samples samples = recording();
  twf::test::Span span = twf::test::soundingSpan(samples);
  ASSERT_GT(span.length(), 0);
  EXPECT_NEAR(twf::test::crossingFrequency(samples, rate, span.first, span.last), 440, 440 * 0.01);
}

TEST_F(AudioDevice, OneTickToneLastsOneTick) {
  ASSERT_TRUE(openAudio());
  int rate = audioSampleRate();
  int buffer = audioBufferSamples();
  double took = playTone(440, 1);
  twf::test::Samples samples = recording();
  long length = twf::test::soundingSpan(samples).length();
  EXPECT_GE(length, TICK * rate);
  // Within one buffer of the time the caller let pass (one tick, unless the
  // machine held the caller up), and the fade at its end.
  EXPECT_LE(length, std::max(TICK, took) * rate + buffer + RAMP_SECONDS * rate)
      << "caller took " << took << " s";
}

TEST_F(AudioDevice, CompletionScaleRisesNoteByNote) {
  ASSERT_TRUE(openAudio());
  int rate = audioSampleRate();
  int buffer = audioBufferSamples();
  SteadyClock::time_point first = SteadyClock::now();
  SteadyClock::time_point previous = first;
  double worstLateness = 0;  // beyond a tick between one note's start and the next
  for (int k = 0; k < 17; ++k) {
    SteadyClock::time_point now = SteadyClock::now();
    if (k > 0) worstLateness = std::max(worstLateness, secondsBetween(previous, now) - TICK);
    previous = now;
    playTone(37 + 10 * k, 1);
  }
  double took = secondsBetween(first, SteadyClock::now());
  twf::test::Samples samples = recording();

  std::vector<double> notes = twf::test::noteFrequencies(samples, rate);
  ASSERT_EQ(notes.size(), 17u);
  for (int k = 0; k < 17; ++k) EXPECT_NEAR(notes[k], 37 + 10 * k, (37 + 10 * k) * 0.01) << "note " << k;
  twf::test::Span span = twf::test::soundingSpan(samples);
  EXPECT_GE(span.length(), 17 * TICK * rate);
  EXPECT_LE(span.length(), std::max(17 * TICK, took) * rate + 2 * buffer) << "caller took " << took << " s";
  // A note holds on until the next one starts; only a caller held up for
  // longer than that leaves a gap, and no longer than its delay.
  long allowedGap = 1;
  if (worstLateness > HOLD_LIMIT_SECONDS)
    allowedGap = std::lround((worstLateness - HOLD_LIMIT_SECONDS) * rate) + buffer;
  EXPECT_LE(twf::test::longestSilence(samples, span.first, span.last), allowedGap)
      << "a gap between notes; the caller was late by up to " << worstLateness << " s";
}

TEST_F(AudioDevice, AlertSoundsThroughTheDevice) {
  ASSERT_TRUE(openAudio());
  int rate = audioSampleRate();
  EXPECT_TRUE(playAlert());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  twf::test::Samples samples = recording();
  twf::test::Span span = twf::test::soundingSpan(samples);
  EXPECT_GT(span.length(), rate / 10);
  EXPECT_GT(twf::test::crossingFrequency(samples, rate, span.first, span.last), 300);
}

TEST_F(AudioDevice, OpeningPrintsNothingAndLeavesSignalsAlone) {
  const int watched[2] = {SIGINT, SIGTERM};
  struct sigaction before[2];
  for (int i = 0; i < 2; ++i) sigaction(watched[i], nullptr, &before[i]);
  auto expectHandlersKept = [&](const char *when) {
    for (int i = 0; i < 2; ++i) {
      struct sigaction now;
      sigaction(watched[i], nullptr, &now);
      EXPECT_EQ(now.sa_handler, before[i].sa_handler) << "signal " << watched[i] << " " << when;
    }
  };
  StderrCapture capture(dir.file("stderr.txt"));
  ASSERT_TRUE(openAudio());
  expectHandlersKept("while open");
  playTone(440, 1);
  closeAudio();
  EXPECT_EQ(capture.finish(), "");
  expectHandlersKept("after closing");
}

TEST_F(AudioDevice, ClosingLetsAStoppedToneFinish) {
  ASSERT_TRUE(openAudio());
  int rate = audioSampleRate();
  int buffer = audioBufferSamples();
  startTone(440, 0.1);
  stopTone();
  twf::test::Samples samples = recording();
  EXPECT_NEAR(twf::test::soundingSpan(samples).length(), 0.1 * rate, buffer);
}

// Signals meant for the program (window size, interrupt, suspend) must not
// be delivered to SDL's threads.
TEST_F(AudioDevice, AudioThreadsBlockTheProgramsSignals) {
  ASSERT_TRUE(openAudio());
  int threadsSeen = 0;
  for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (task.path().filename() == std::to_string(getpid())) continue;
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("SigBlk:", 0) != 0) continue;
      unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
      for (int signal : {SIGWINCH, SIGINT, SIGTERM, SIGTSTP, SIGCONT}) {
        EXPECT_TRUE(blocked & (1ULL << (signal - 1))) << "signal " << signal << " in " << task.path();
      }
      ++threadsSeen;
    }
  }
  EXPECT_GT(threadsSeen, 0);
}

// No device at all: a driver that does not exist, and the machine's default
// (this test machine has no sound card; a real one opens).
TEST(NoAudioDevice, StartsQuicklySilentlyAndPlaysNothing) {
  twf::test::TempDir dir;
  for (const char *driver : {"no-such-driver", ""}) {
    SCOPED_TRACE(driver);
    if (*driver) setenv("SDL_AUDIODRIVER", driver, 1);
    StderrCapture capture(dir.file("stderr.txt"));
    auto start = std::chrono::steady_clock::now();
    bool opened = openAudio();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!*driver) {
      EXPECT_EQ(opened, audioIsOpen());
    } else {
      EXPECT_FALSE(opened);
      EXPECT_FALSE(audioIsOpen());
      EXPECT_FALSE(playAlert());
      startTone(440, 0.01);  // harmless without a device
      stopTone();
    }
    closeAudio();
    EXPECT_EQ(capture.finish(), "");
    EXPECT_LT(seconds, 1.0) << "opening audio delays the start";
    unsetenv("SDL_AUDIODRIVER");
  }
}

}  // namespace
}  // namespace console::audio
