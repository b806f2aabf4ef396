// A PC-speaker voice: a square wave with a short amplitude ramp at every
// start from silence and every stop, phase kept continuous when one note
// follows another. Free of SDL so that it renders the same in tests.
#pragma once

#include <cstdint>

namespace console::audio {

inline constexpr double TONE_VOLUME = 0.2;  // of full scale: square waves are loud
inline constexpr double RAMP_SECONDS = 0.0015;
// A note that has run its length but was not yet stopped keeps sounding
// this long at most, bridging the caller's scheduling jitter without ever
// getting stuck.
inline constexpr double HOLD_LIMIT_SECONDS = 0.1;
inline constexpr double ALERT_FREQUENCY = 800.0;
inline constexpr double ALERT_SECONDS = 0.25;
inline constexpr int PENDING_NOTES = 8;

struct Note {
  double frequency = 0;
  long samples = 0;
  bool released = false;       // stopped by the caller: ends at its length
  bool interruptible = false;  // an alert: a new note cuts it off
};

struct SquareVoice {
  int sampleRate = 44100;
  Note current;
  bool sounding = false;  // current is playing (or holding)
  long played = 0;        // samples of current rendered so far
  Note pending[PENDING_NOTES];
  int pendingCount = 0;
  double phase = 0;      // cycles, [0, 1)
  double level = 0;      // ramp, 0 silent to 1 full
  double frequency = 0;  // what is rendered, kept through a ramp down
};

void resetVoice(SquareVoice &voice, int sampleRate);
// Queues a note after the ones still pending. An interruptible note that is
// sounding or pending gives way at once; when the queue is full the oldest
// pending note is dropped.
void startNote(SquareVoice &voice, double frequency, double seconds, bool interruptible = false);
// Every note so far ends at its own length: no more holding.
void releaseNotes(SquareVoice &voice);
// Drops alerts, sounding or pending: a new note gives them no more time.
void dropInterruptible(SquareVoice &voice);
bool voiceIdle(const SquareVoice &voice);  // silent, nothing playing or pending
void renderVoice(SquareVoice &voice, std::int16_t *out, int count);

}  // namespace console::audio
