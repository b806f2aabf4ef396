// Settings read at start-up and shared by the game's Parts.
#pragma once

#include <string>

namespace twf {

struct Settings {
  float delaySeconds = 0.0f;  // single precision, 0.00-0.99
  std::string pathPrefix;     // in front of data and level file names
};

extern Settings settings;

// "delay": one number field.
float readDelayFile(const std::string &name);
void writeDelayFile(const std::string &name, float seconds);

}  // namespace twf
