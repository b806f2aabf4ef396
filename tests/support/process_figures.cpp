/*
 * Reads the resident page count, the second number in /proc/self/statm, and multiplies it by the
 * page size.
 */
#include "tests/support/process_figures.h"

#include <unistd.h>

#include <fstream>

namespace twf::test {

long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

}  // namespace twf::test
