/*
 * Reads the system's real-time and monotonic clocks as seconds, and sets the time of day back by a
 * program's still time.
 */
#include "console/host/wall_clock.h"

#include <cmath>
#include <ctime>

namespace console {

double localSecondsSinceMidnight() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  localtime_r(&ts.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + static_cast<double>(ts.tv_nsec) / 1e9;
}

double programSecondsSinceMidnight(double stillSeconds) {
  constexpr double SECONDS_PER_DAY = 86400.0;
  // The added day keeps the difference positive: 10 s past midnight less 30 s still gives 86380.
  return std::fmod(localSecondsSinceMidnight() - std::fmod(stillSeconds, SECONDS_PER_DAY) + SECONDS_PER_DAY,
                   SECONDS_PER_DAY);
}

double steadySeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace console
