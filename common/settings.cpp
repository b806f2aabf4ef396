/*
 * Defines the shared settings object and moves the delay between a one-field file and a float.
 */
#include "common/settings.h"

#include "console/console.h"

namespace twf {

Settings settings;

// Neither stores the value in settings nor checks its range.
float readDelayFile(const std::string &name) {
  console::openInput(name);
  float seconds = console::toSingle(console::numberFromText(console::readField()));
  console::closeFile();
  return seconds;
}

void writeDelayFile(const std::string &name, float seconds) {
  console::openOutput(name);
  console::writeRecord(console::numberOutput(seconds));
  console::closeFile();
}

}  // namespace twf
