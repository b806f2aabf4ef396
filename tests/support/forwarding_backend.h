// A backend that passes every call on to the headless one; a test that
// watches the console overrides only the calls it looks at.
#pragma once

#include <deque>
#include <string>

#include "console/backend.h"
#include "console/headless/headless.h"

namespace twf::test {

class ForwardingBackend : public console::Backend {
 public:
  double now() override { return inner().now(); }
  void idle(double maxSeconds) override { inner().idle(maxSeconds); }
  void fetchKeys(std::deque<std::string> &queue) override { inner().fetchKeys(queue); }
  void present(const console::ScreenModel &model) override { inner().present(model); }
  void startTone(double frequency, double seconds) override { inner().startTone(frequency, seconds); }
  void stopTone() override { inner().stopTone(); }
  void bell() override { inner().bell(); }
  bool monochrome() override { return inner().monochrome(); }
  void showStatus(const std::string &status) override { inner().showStatus(status); }
  void shutdown(const console::ScreenModel &model, const std::string &report) override {
    inner().shutdown(model, report);
  }

 protected:
  static console::Backend &inner() { return console::headless::backendInstance(); }
};

}  // namespace twf::test
