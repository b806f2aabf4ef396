/*
 * Turns a file of raw samples into figures that sound tests can compare. The functions after the
 * reader only read the sample vector: soundingSpan finds bounds that the other scans can take as
 * their range, and both frequency functions rest on zeroCrossings. Sample ranges include both
 * ends.
 */
#include "tests/audio/recording.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace twf::test {

Samples readRawSamples(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The division drops an odd last byte. A file that does not open leaves bytes empty, and so
  // gives no samples.
  Samples samples(bytes.size() / sizeof(std::int16_t));
  std::copy_n(bytes.data(), samples.size() * sizeof(std::int16_t), reinterpret_cast<char *>(samples.data()));
  return samples;
}

Span soundingSpan(const Samples &samples) {
  Span span;
  for (long i = 0; i < static_cast<long>(samples.size()); ++i) {
    if (samples[i] == 0) continue;
    if (span.first < 0) span.first = i;
    span.last = i;
  }
  return span;
}

std::vector<double> zeroCrossings(const Samples &samples, long from, long to) {
  if (to < 0) to = static_cast<long>(samples.size()) - 1;
  std::vector<double> crossings;
  long previous = -1;  // last non-zero sample
  for (long i = std::max(0L, from); i <= to; ++i) {
    if (samples[i] == 0) continue;
    if (previous >= 0 && (samples[i] > 0) != (samples[previous] > 0)) {
      double a = samples[previous], b = samples[i];
      // With 300 at sample 10 and -100 at 11, the crossing is 10 + 1 * 300 / 400 = 10.75.
      crossings.push_back(previous + (i - previous) * a / (a - b));
    }
    previous = i;
  }
  return crossings;
}

double crossingFrequency(const Samples &samples, int sampleRate, long from, long to) {
  std::vector<double> c = zeroCrossings(samples, from, to);
  if (c.size() < 2) return 0;
  // Crossings at 0, 50 and 100 enclose two half cycles, one full cycle in 100 samples: 441 Hz at a
  // rate of 44100.
  double halfCycles = static_cast<double>(c.size() - 1);
  return halfCycles / 2.0 / ((c.back() - c.front()) / sampleRate);
}

std::vector<double> noteFrequencies(const Samples &samples, int sampleRate, double tolerance) {
  std::vector<double> c = zeroCrossings(samples);
  std::vector<double> notes;
  std::vector<double> run;
  auto closeRun = [&] {
    if (run.size() >= 2) {
      double sum = 0;
      for (double f : run) sum += f;
      notes.push_back(sum / run.size());
    }
    run.clear();
  };
  for (std::size_t i = 1; i < c.size(); ++i) {
    double f = sampleRate / (2.0 * (c[i] - c[i - 1]));
    // Comparing with the last half cycle, not the mean of the run, keeps a slow drift in one note.
    if (!run.empty() && std::abs(f - run.back()) > tolerance * run.back()) closeRun();
    run.push_back(f);
  }
  closeRun();
  return notes;
}

long longestSilence(const Samples &samples, long from, long to) {
  long longest = 0, current = 0;
  for (long i = from; i <= to; ++i) {
    current = samples[i] == 0 ? current + 1 : 0;
    longest = std::max(longest, current);
  }
  return longest;
}

int weakestPeak(const Samples &samples, long from, long to, long window) {
  // Above any 16-bit peak; this value comes back when no whole window fits, as a shorter rest is
  // skipped.
  int weakest = 1 << 16;
  for (long start = from; start + window - 1 <= to; start += window) {
    int peak = 0;
    for (long i = start; i < start + window; ++i)
      peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    weakest = std::min(weakest, peak);
  }
  return weakest;
}

}  // namespace twf::test
