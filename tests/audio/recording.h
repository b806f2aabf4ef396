// Reading back rendered or recorded samples: where the sound is, where the
// wave crosses zero, and which notes it plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace twf::test {

using Samples = std::vector<std::int16_t>;

Samples readRawSamples(const std::string &path);  // signed 16-bit, native order

struct Span {
  long first = -1;  // first and last non-zero sample; -1 when all silent
  long last = -1;
  long length() const { return first < 0 ? 0 : last - first + 1; }
};
Span soundingSpan(const Samples &samples);

// Sign changes, at fractional sample positions (linear between the two
// samples around each change); zero samples keep the sign before them.
std::vector<double> zeroCrossings(const Samples &samples, long from = 0, long to = -1);

// Mean frequency over the crossings between from and to.
double crossingFrequency(const Samples &samples, int sampleRate, long from = 0, long to = -1);

// The notes in order: runs of at least two half cycles, each within
// `tolerance` (relative) of the one before; a half cycle that spans a change
// of note stands alone and is left out.
std::vector<double> noteFrequencies(const Samples &samples, int sampleRate, double tolerance = 0.015);

// Longest run of zero samples between from and to.
long longestSilence(const Samples &samples, long from, long to);

// Smallest peak over the windows of `window` samples between from and to.
int weakestPeak(const Samples &samples, long from, long to, long window);

}  // namespace twf::test
