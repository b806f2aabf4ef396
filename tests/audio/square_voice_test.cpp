/*
 * Drives the voice without a sound device: the tests start and release notes, render samples into
 * memory and measure them with the recording helpers. Time passes for a voice only as samples are
 * rendered, so the order of startNote, render and releaseNotes matters. A note released before
 * rendering ends after its set length, while one left unreleased is held beyond it. Each test
 * makes its own voices, so no state passes between tests.
 */
#include "console/audio/square_voice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/audio/recording.h"

namespace console::audio {
namespace {

using twf::test::Samples;

constexpr int RATE = 44100;
// The full level as a sample value; RAMP and HOLD below are lengths in samples, so the tests can
// compare all three with rendered output directly.
const int FULL = static_cast<int>(std::lround(TONE_VOLUME * 32767));
const long RAMP = std::lround(RAMP_SECONDS * RATE);
const long HOLD = std::lround(HOLD_LIMIT_SECONDS * RATE);

long samplesOf(double seconds) { return std::lround(seconds * RATE); }

// Rendering moves the voice on, so a second call continues the sound where the first one ended.
Samples render(SquareVoice &voice, long count) {
  Samples out(count);
  renderVoice(voice, out.data(), static_cast<int>(count));
  return out;
}

// Renders in device-sized pieces, as the callback does.
Samples renderBuffers(SquareVoice &voice, long count, int buffer = 512) {
  Samples out;
  while (static_cast<long>(out.size()) < count) {
    // The last piece is cut to fit: 2423 samples make four pieces of 512 and one of 375.
    Samples piece = render(voice, std::min<long>(buffer, count - out.size()));
    out.insert(out.end(), piece.begin(), piece.end());
  }
  return out;
}

SquareVoice freshVoice() {
  SquareVoice voice;
  resetVoice(voice, RATE);
  return voice;
}

TEST(SquareVoice, ReleasedNoteLastsItsLengthAndRampsAtBothEnds) {
  struct Case {
    double frequency;
    double seconds;
  };
  // The lengths run from 441 samples, for 0.01 s, to 8820. At 37 Hz a cycle takes about 1192
  // samples, so that note holds barely two.
  const Case cases[] = {{440, 0.2}, {37, 1 / 18.2}, {2000, 0.01}, {197, 1 / 18.2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.frequency);
    SquareVoice voice = freshVoice();
    startNote(voice, c.frequency, c.seconds);
    releaseNotes(voice);
    long length = samplesOf(c.seconds);
    // The extra four ramps leave room for the release and for silence after it; without them the
    // last sounding sample could just be the end of the buffer.
    Samples out = render(voice, length + 4 * RAMP);

    twf::test::Span span = twf::test::soundingSpan(out);
    EXPECT_EQ(span.first, 0);
    // The release ramp follows the note's length and is not taken out of it.
    EXPECT_NEAR(span.last, length + RAMP - 1, 2);
    // No sample jumps out of silence: the envelope grows and shrinks over
    // the ramp.
    for (long i = 0; i < RAMP; ++i) {
      // The limit rises by FULL / RAMP per sample, and the release limit below falls at the same
      // pace from full level. The 1 allows for rounding.
      EXPECT_LE(std::abs(out[i]), FULL * (i + 1) / RAMP + 1) << "onset sample " << i;
      long j = length + i;
      EXPECT_LE(std::abs(out[j]), FULL * (RAMP - i) / RAMP + 1) << "release sample " << i;
    }
    EXPECT_TRUE(voiceIdle(voice));
  }
}

TEST(SquareVoice, FrequencyIsExact) {
  for (double frequency : {37.0, 440.0, 1000.0, 3000.0}) {
    SquareVoice voice = freshVoice();
    startNote(voice, frequency, 1.0);
    releaseNotes(voice);
    Samples out = render(voice, RATE);
    EXPECT_NEAR(twf::test::crossingFrequency(out, RATE), frequency, frequency * 0.001);
  }
}

TEST(SquareVoice, NotesFollowWithoutGapOrDipAndKeepPhase) {
  // Each note is started, played for its length and stopped, as the
  // console does.
  SquareVoice voice = freshVoice();
  long note = samplesOf(1 / 18.2);
  Samples out;
  for (int k = 0; k < 17; ++k) {
    // Nothing is rendered between releaseNotes and this next start, so the release gets no samples
    // in which to fade. Only the last note's ramp is heard, in the tail.
    startNote(voice, 37 + 10 * k, 1 / 18.2);
    Samples played = renderBuffers(voice, note);
    out.insert(out.end(), played.begin(), played.end());
    releaseNotes(voice);
  }
  Samples tail = renderBuffers(voice, note);
  out.insert(out.end(), tail.begin(), tail.end());

  std::vector<double> notes = twf::test::noteFrequencies(out, RATE);
  ASSERT_EQ(notes.size(), 17u);
  for (int k = 0; k < 17; ++k) EXPECT_NEAR(notes[k], 37 + 10 * k, (37 + 10 * k) * 0.01) << k;

  twf::test::Span span = twf::test::soundingSpan(out);
  // Each note is 2423 samples, so the sum is 41191 plus one ramp. The tolerance allows one sample
  // per note and two more.
  EXPECT_NEAR(span.length(), 17 * note + RAMP, 17 + 2);
  EXPECT_LE(twf::test::longestSilence(out, span.first, span.last), 1);
  // Full level throughout: no ramp between notes.
  EXPECT_GE(twf::test::weakestPeak(out, RAMP, 17 * note - 1, note / 4), FULL - 1);
  // A kept phase never shortens a half cycle below the higher note's.
  std::vector<double> c = twf::test::zeroCrossings(out);
  // At 197 Hz a half cycle is 44100 / 394, about 111.9 samples. A phase restarted at a note change
  // could cut one shorter than that.
  for (std::size_t i = 1; i < c.size(); ++i) EXPECT_GE(c[i] - c[i - 1], RATE / (2.0 * 197) - 0.5);
}

TEST(SquareVoice, UnstoppedNoteHoldsUntilStoppedOrTheHoldLimit) {
  long length = samplesOf(0.05);
  {
    SquareVoice voice = freshVoice();
    startNote(voice, 440, 0.05);
    // The extra 1000 samples must stay below HOLD, or the note would end by itself before it is
    // released.
    Samples out = render(voice, length + 1000);
    EXPECT_NE(out.back(), 0);  // still sounding: the caller has not stopped it yet
    releaseNotes(voice);
    Samples tail = render(voice, 2 * RAMP);
    EXPECT_EQ(tail.back(), 0);
    // A release during the hold starts the ramp at the very next sample, since the note's length
    // has already passed.
    EXPECT_EQ(twf::test::soundingSpan(tail).last, RAMP - 1);
  }
  {
    SquareVoice voice = freshVoice();
    startNote(voice, 440, 0.05);
    Samples out = render(voice, length + HOLD + 2 * RAMP);
    // With no release the parts add up: the length, the whole hold, then the ramp.
    EXPECT_EQ(twf::test::soundingSpan(out).last, length + HOLD + RAMP - 1);
    EXPECT_TRUE(voiceIdle(voice));
  }
}

TEST(SquareVoice, NextNoteDuringHoldTakesOverAtFullLevel) {
  SquareVoice voice = freshVoice();
  startNote(voice, 440, 0.05);
  Samples first = render(voice, samplesOf(0.05) + 300);
  releaseNotes(voice);
  startNote(voice, 660, 0.05);
  releaseNotes(voice);
  Samples second = render(voice, samplesOf(0.05));
  // A 660 Hz half cycle is about 33 samples, so each window of 200 holds several and must reach
  // full level. The render stops at the note's length, which keeps the final ramp out of the
  // windows.
  EXPECT_GE(twf::test::weakestPeak(second, 0, second.size() - 1, 200), FULL - 1);
  // Starting at sample 200 leaves out the half cycle that spans the change from 440 Hz.
  EXPECT_NEAR(twf::test::crossingFrequency(second, RATE, 200), 660, 660 * 0.005);
}

TEST(SquareVoice, ToneCutsAnAlertShort) {
  SquareVoice voice = freshVoice();
  startNote(voice, ALERT_FREQUENCY, ALERT_SECONDS, true);
  releaseNotes(voice);
  render(voice, 1000);
  startNote(voice, 300, 0.1);
  releaseNotes(voice);
  Samples out = render(voice, samplesOf(0.1) + 2 * RAMP);
  EXPECT_NEAR(twf::test::crossingFrequency(out, RATE, 200), 300, 300 * 0.005);
  // A tone that waited for the rest of the alert would end later than its own length plus the
  // ramp.
  EXPECT_NEAR(twf::test::soundingSpan(out).last, samplesOf(0.1) + RAMP - 1, 2);
}

TEST(SquareVoice, InaudibleFrequenciesAreSilentButTakeTheirTime) {
  const double silent[] = {0, -5, RATE / 2.0, 32767, std::numeric_limits<double>::quiet_NaN()};
  for (double frequency : silent) {
    SCOPED_TRACE(frequency);
    SquareVoice voice = freshVoice();
    // The audible note queued behind this one marks its end: the first sound must come at sample
    // 4410, exactly 0.1 s in.
    startNote(voice, frequency, 0.1);
    startNote(voice, 440, 0.05);
    releaseNotes(voice);
    Samples out = render(voice, samplesOf(0.2));
    EXPECT_EQ(twf::test::soundingSpan(out).first, samplesOf(0.1));
  }
}

TEST(SquareVoice, BadLengthsPlayNothing) {
  for (double seconds : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    SquareVoice voice = freshVoice();
    startNote(voice, 440, seconds);
    releaseNotes(voice);
    EXPECT_EQ(twf::test::soundingSpan(render(voice, 1000)).length(), 0);
    // Silence alone would not tell a dropped note from a silent one that still takes time; the
    // idle check does.
    EXPECT_TRUE(voiceIdle(voice));
  }
}

TEST(SquareVoice, FullQueueDropsTheOldestNote) {
  SquareVoice voice = freshVoice();
  // The loop starts one note more than PENDING_NOTES and renders nothing in between, so the 100 Hz
  // note is pushed out and the list begins at 200.
  for (int k = 0; k <= PENDING_NOTES; ++k) startNote(voice, 100 + 100 * k, 0.05);
  releaseNotes(voice);
  std::vector<double> notes =
      twf::test::noteFrequencies(render(voice, samplesOf(0.05) * (PENDING_NOTES + 1)), RATE);
  ASSERT_EQ(notes.size(), static_cast<std::size_t>(PENDING_NOTES));
  EXPECT_NEAR(notes.front(), 200, 2);
  EXPECT_NEAR(notes.back(), 100 + 100 * PENDING_NOTES, 100 * PENDING_NOTES * 0.01);
}

}  // namespace
}  // namespace console::audio
