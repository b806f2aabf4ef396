#include "console/audio/square_voice.h"

#include <algorithm>
#include <cmath>

namespace console::audio {

namespace {

// Longest note accepted; keeps sample counts far from overflow.
constexpr double MAX_NOTE_SECONDS = 3600.0;

bool audible(const SquareVoice &voice, double frequency) {
  return frequency > 0 && frequency < voice.sampleRate / 2.0;
}

// Integral of the square wave (+1 on the first half cycle, -1 on the second)
// from the start of a cycle to phase x in [0, 1). A full cycle integrates
// to 0, which makes the band-limited sample a difference of two values.
double squareIntegral(double x) { return x < 0.5 ? x : 1.0 - x; }

// The wave averaged over one sample interval, so that edges falling between
// samples land proportionally instead of jittering by a whole sample.
double squareSample(double phase, double step) {
  double end = phase + step;
  end -= std::floor(end);
  return (squareIntegral(end) - squareIntegral(phase)) / step;
}

void removeFirstPending(SquareVoice &voice) {
  std::copy(voice.pending + 1, voice.pending + voice.pendingCount, voice.pending);
  --voice.pendingCount;
}

void takeNextPending(SquareVoice &voice) {
  voice.current = voice.pending[0];
  removeFirstPending(voice);
  voice.played = 0;
  voice.sounding = true;
}

long holdSamples(const SquareVoice &voice) { return std::lround(HOLD_LIMIT_SECONDS * voice.sampleRate); }

// Moves from note to note as the samples run out; notes of no length are
// passed over within the same sample.
void advanceNotes(SquareVoice &voice) {
  for (;;) {
    if (!voice.sounding) {
      if (voice.pendingCount == 0) return;
      bool fromSilence = voice.level == 0;
      takeNextPending(voice);
      if (fromSilence) voice.phase = 0;
      continue;
    }
    if (voice.played < voice.current.samples) return;
    if (voice.pendingCount > 0) {
      takeNextPending(voice);  // phase runs on: no edge at the change
      continue;
    }
    if (voice.current.released || voice.played >= voice.current.samples + holdSamples(voice)) {
      voice.sounding = false;
    }
    return;
  }
}

}  // namespace

void dropInterruptible(SquareVoice &voice) {
  if (voice.sounding && voice.current.interruptible) {
    voice.current.samples = 0;  // the next note takes over at once
    voice.current.released = true;
  }
  int kept = 0;
  for (int i = 0; i < voice.pendingCount; ++i) {
    if (!voice.pending[i].interruptible) voice.pending[kept++] = voice.pending[i];
  }
  voice.pendingCount = kept;
}

void resetVoice(SquareVoice &voice, int sampleRate) {
  voice = SquareVoice{};
  voice.sampleRate = sampleRate > 0 ? sampleRate : 44100;
}

void startNote(SquareVoice &voice, double frequency, double seconds, bool interruptible) {
  dropInterruptible(voice);
  if (voice.pendingCount == PENDING_NOTES) removeFirstPending(voice);

  Note note;
  note.frequency = frequency;
  double length = seconds > 0 ? std::min(seconds, MAX_NOTE_SECONDS) : 0.0;  // NaN gives 0
  note.samples = std::lround(length * voice.sampleRate);
  note.interruptible = interruptible;
  voice.pending[voice.pendingCount++] = note;
}

void releaseNotes(SquareVoice &voice) {
  voice.current.released = true;
  for (int i = 0; i < voice.pendingCount; ++i) voice.pending[i].released = true;
}

bool voiceIdle(const SquareVoice &voice) {
  return !voice.sounding && voice.pendingCount == 0 && voice.level == 0;
}

void renderVoice(SquareVoice &voice, std::int16_t *out, int count) {
  const double rampStep = 1.0 / std::max(1.0, RAMP_SECONDS * voice.sampleRate);
  for (int i = 0; i < count; ++i) {
    advanceNotes(voice);
    bool on = voice.sounding && audible(voice, voice.current.frequency);
    if (on) voice.frequency = voice.current.frequency;
    voice.level = on ? std::min(1.0, voice.level + rampStep) : std::max(0.0, voice.level - rampStep);

    double value = 0;
    if (voice.level > 0 && audible(voice, voice.frequency)) {
      double step = voice.frequency / voice.sampleRate;
      value = voice.level * squareSample(voice.phase, step);
      voice.phase += step;
      voice.phase -= std::floor(voice.phase);
    }
    out[i] = static_cast<std::int16_t>(std::lround(value * TONE_VOLUME * 32767.0));
    if (voice.sounding) ++voice.played;
  }
}

}  // namespace console::audio
