// The console's tone() and beep() on the real terminal backend: recorded
// through SDL's disk driver, and with no audio device at all.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "console/audio/audio.h"
#include "console/audio/square_voice.h"
#include "console/console.h"
#include "tests/audio/recording.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/pty_child.h"

namespace twf::test {
namespace {

constexpr double TICK = 1 / console::CLOCK_STEPS_PER_SECOND;
const char BELL = '\a';

void report(int fd, const std::string &line) {
  std::string text = line + "\n";
  if (::write(fd, text.data(), text.size()) < 0) ::_exit(3);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What the game plays: a short tone, then the 17 rising tones of a
// completed level. Reports the device's rate and buffer, then how long the
// scale took, how long everything took, and by how much more than a tick
// the start of one tone came after the start of the one before at worst
// (a busy machine holds the program up).
void playScale(int fd) {
  report(fd, std::to_string(console::audio::audioSampleRate()) + " " +
                 std::to_string(console::audio::audioBufferSamples()));
  auto first = std::chrono::steady_clock::now();
  console::tone(440, 4);
  auto scale = std::chrono::steady_clock::now();
  auto previous = scale;
  double worstLateness = 0;
  for (int f = 37; f <= 197; f += 10) {
    if (f > 37) worstLateness = std::max(worstLateness, secondsSince(previous) - TICK);
    previous = std::chrono::steady_clock::now();
    console::tone(f, 1);
  }
  std::ostringstream timing;
  timing << secondsSince(scale) << " " << secondsSince(first) << " " << worstLateness;
  report(fd, timing.str());
}

struct ScaleTiming {
  double scale = 0;
  double total = 0;
  double worstLateness = 0;
};

ScaleTiming parseTiming(const std::string &line) {
  ScaleTiming timing;
  std::istringstream(line) >> timing.scale >> timing.total >> timing.worstLateness;
  return timing;
}

// The clock, not the device, sets the pace: each tone takes its time, once.
void expectScaleTime(const ScaleTiming &timing) {
  EXPECT_GE(timing.scale, 17 * TICK);
  EXPECT_LT(timing.scale, 1.5 * 17 * TICK);
}

// As a dialog that cannot be drawn does: the bell, then the end.
void ringBell(int fd) {
  console::beep();
  report(fd, "rang");
  console::endProgram();
}

struct DeviceInfo {
  int rate = 0;
  int buffer = 0;
};

DeviceInfo parseDevice(const std::string &line) {
  DeviceInfo info;
  std::istringstream(line) >> info.rate >> info.buffer;
  return info;
}

class TerminalSound : public ::testing::Test {
 protected:
  PtyOptions diskDriver() {
    PtyOptions options;
    // The disk driver waits a whole number of milliseconds per buffer; 12
    // for a buffer of 11.6 keeps it a little behind the caller, as a sound
    // card keeps pace, instead of running ahead.
    options.env = {{"SDL_AUDIODRIVER", "disk"},
                   {"SDL_DISKAUDIOFILE", dir.file("speaker.raw")},
                   {"SDL_DISKAUDIODELAY", "12"}};
    return options;
  }
  PtyOptions noDevice() {
    PtyOptions options;
    options.env = {{"SDL_AUDIODRIVER", "no-such-driver"}};
    return options;
  }

  TempDir dir;
};

TEST_F(TerminalSound, TonesPlayThroughTheDeviceInOrderAndKeepTheirTime) {
  PtyChild child(playScale, diskDriver());
  DeviceInfo device = parseDevice(child.nextReport());
  ASSERT_GT(device.rate, 0) << "no audio device opened";
  ScaleTiming timing = parseTiming(child.nextReport());
  int status = child.waitForExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(child.errors(), "");
  expectScaleTime(timing);

  Samples samples = readRawSamples(dir.file("speaker.raw"));
  std::vector<double> notes = noteFrequencies(samples, device.rate);
  ASSERT_EQ(notes.size(), 18u);
  EXPECT_NEAR(notes[0], 440, 440 * 0.01);
  for (int k = 0; k < 17; ++k) EXPECT_NEAR(notes[k + 1], 37 + 10 * k, (37 + 10 * k) * 0.01) << "note " << k;
  Span span = soundingSpan(samples);
  EXPECT_GE(span.length(), 21 * TICK * device.rate);
  EXPECT_LE(span.length(), std::max(21 * TICK, timing.total) * device.rate + 2 * device.buffer);
  // A note holds on until the next one starts; only a program held up for
  // longer than that leaves a gap, and no longer than its delay.
  long allowedGap = 1;
  if (timing.worstLateness > console::audio::HOLD_LIMIT_SECONDS) {
    allowedGap = std::lround((timing.worstLateness - console::audio::HOLD_LIMIT_SECONDS) * device.rate) +
                 device.buffer;
  }
  EXPECT_LE(longestSilence(samples, span.first, span.last), allowedGap) << "a gap between notes";
}

TEST_F(TerminalSound, OneTickToneLastsOneTickWithinABuffer) {
  PtyChild child(
      [](int fd) {
        report(fd, std::to_string(console::audio::audioSampleRate()) + " " +
                       std::to_string(console::audio::audioBufferSamples()));
        auto start = std::chrono::steady_clock::now();
        console::tone(440, 1);
        report(fd, std::to_string(secondsSince(start)));
      },
      diskDriver());
  DeviceInfo device = parseDevice(child.nextReport());
  ASSERT_GT(device.rate, 0) << "no audio device opened";
  double took = std::stod(child.nextReport());
  ASSERT_TRUE(WIFEXITED(child.waitForExit()));
  Samples samples = readRawSamples(dir.file("speaker.raw"));
  long length = soundingSpan(samples).length();
  EXPECT_GE(length, TICK * device.rate);
  // Within one buffer of the time the tone took (one tick, unless the
  // machine held the program up), and the fade at its end.
  EXPECT_LE(length,
            std::max(TICK, took) * device.rate + device.buffer + console::audio::RAMP_SECONDS * device.rate)
      << "the tone took " << took << " s";
}

TEST_F(TerminalSound, BeepIsAnAlertToneWhereAudioWorks) {
  PtyChild child(
      [](int fd) {
        report(fd, std::to_string(console::audio::audioSampleRate()) + " " +
                       std::to_string(console::audio::audioBufferSamples()));
        ringBell(fd);
      },
      diskDriver());
  DeviceInfo device = parseDevice(child.nextReport());
  ASSERT_GT(device.rate, 0) << "no audio device opened";
  EXPECT_EQ(child.nextReport(), "rang");
  ASSERT_TRUE(WIFEXITED(child.waitForExit()));
  Samples samples = readRawSamples(dir.file("speaker.raw"));
  Span span = soundingSpan(samples);
  // The program ended at once; the alert still sounded its full length.
  EXPECT_NEAR(span.length(), console::audio::ALERT_SECONDS * device.rate, device.buffer);
  EXPECT_NEAR(crossingFrequency(samples, device.rate, span.first, span.last), console::audio::ALERT_FREQUENCY,
              console::audio::ALERT_FREQUENCY * 0.01);
  EXPECT_EQ(child.output().find(BELL), std::string::npos) << "the terminal bell rang as well";
}

TEST_F(TerminalSound, WithoutAnyDeviceTheProgramStartsAtOnceAndPlaysSilently) {
  auto start = std::chrono::steady_clock::now();
  PtyChild child(
      [](int fd) {
        report(fd, console::audio::audioIsOpen() ? "open" : "closed");
        playScale(fd);
        ringBell(fd);
      },
      noDevice());
  EXPECT_EQ(child.nextReport(), "closed");
  EXPECT_LT(secondsSince(start), 1.0) << "the start waited for audio";
  EXPECT_EQ(child.nextReport(), "0 0");
  expectScaleTime(parseTiming(child.nextReport()));
  EXPECT_EQ(child.nextReport(), "rang");
  int status = child.waitForExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(child.errors(), "") << "a message about the missing device";
  EXPECT_NE(child.output().find(BELL), std::string::npos) << "no terminal bell";
}

}  // namespace
}  // namespace twf::test
