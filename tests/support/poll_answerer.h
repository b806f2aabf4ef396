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
// take a key: a key comes, as from a player, while the program waits, so
// only a poll right after a wait (the clock's, or the rest of a loop of
// polls) gets an answer. flushKeys and the polls that follow other polls
// at once never look like it, so no key is handed to a flush and thrown
// away.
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
    if (last_ != Call::Waited) last_ = Call::Other;
    return inner().now();
  }
  void idle(double maxSeconds) override {
    last_ = Call::Waited;
    look_();
    inner().idle(maxSeconds);
  }
  void fetchKeys(std::deque<std::string> &queue) override {
    bool waited = last_ == Call::Waited;
    last_ = Call::Other;
    if (!waited) return;
    std::string key = answer_();
    if (!key.empty()) queue.push_back(key);
  }
  void present(const console::ScreenModel &model) override {
    last_ = Call::Other;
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
  enum class Call { Other, Waited };
  std::function<std::string()> answer_;
  std::function<void()> look_;
  Call last_ = Call::Other;
};

}  // namespace twf::test
