// A headless backend for scripts that answer the keyboard poll by poll.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "console/backend.h"
#include "tests/support/forwarding_backend.h"

namespace twf::test {

// Stands in front of the headless backend to tell which keyboard polls may
// take a key. pollKey asks for keys, finds none, presents the screen, rests
// and asks again: only that second asking (present, idle, fetch in a row)
// gets an answer. flushKeys and the clock's waits never look like it, so no
// key is handed to a flush and thrown away.
class PollAnswerer final : public ForwardingBackend {
 public:
  PollAnswerer(std::function<std::string()> answer, std::function<void()> look)
      : answer_(std::move(answer)), look_(std::move(look)) {
    console::installBackend(this);
  }
  ~PollAnswerer() override { console::installBackend(&inner()); }
  PollAnswerer(const PollAnswerer &) = delete;
  PollAnswerer &operator=(const PollAnswerer &) = delete;

  double now() override {
    last_ = Call::Other;
    return inner().now();
  }
  void idle(double maxSeconds) override {
    last_ = last_ == Call::Present ? Call::PresentIdle : Call::Other;
    look_();
    inner().idle(maxSeconds);
  }
  void fetchKeys(std::deque<std::string> &queue) override {
    bool waited = last_ == Call::PresentIdle;
    last_ = Call::Other;
    if (!waited) return;
    std::string key = answer_();
    if (!key.empty()) queue.push_back(key);
  }
  void present(const console::ScreenModel &model) override {
    last_ = Call::Present;
    inner().present(model);
  }
  void startTone(double frequency, double seconds) override {
    last_ = Call::Other;
    inner().startTone(frequency, seconds);
  }
  void stopTone() override {
    last_ = Call::Other;
    inner().stopTone();
  }
  void bell() override {
    last_ = Call::Other;
    inner().bell();
  }

 private:
  enum class Call { Other, Present, PresentIdle };
  std::function<std::string()> answer_;
  std::function<void()> look_;
  Call last_ = Call::Other;
};

}  // namespace twf::test
