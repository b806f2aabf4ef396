/*
 * Feeds a headless program its keys from a list of steps: when() appends them, and install() hands
 * the console a key source that yields one step's key per poll, once that step's text is on the
 * screen.
 */
#include "tests/support/key_script.h"

#include "console/console.h"
#include "console/headless/headless.h"

namespace twf::test {

bool screenShows(const std::string &textUtf8) {
  for (int row = 1; row <= console::SCREEN_ROWS; ++row)
    if (console::headless::rowUtf8(row).find(textUtf8) != std::string::npos) return true;
  return false;
}

KeyScript &KeyScript::when(const std::string &textUtf8, const std::string &key) {
  return when(textUtf8, nullptr, key);
}

KeyScript &KeyScript::when(const std::string &textUtf8, std::function<void()> look, const std::string &key) {
  progress_->steps.push_back({textUtf8, std::move(look), key});
  return *this;
}

void KeyScript::install() const {
  // The key source shares the progress, so it may outlive the script object, and finished() sees
  // how far it got.
  std::shared_ptr<Progress> progress = progress_;
  console::headless::setKeySource([progress]() -> std::string {
    if (progress->next >= progress->steps.size()) return {};
    const Step &step = progress->steps[progress->next];
    if (!screenShows(step.textUtf8)) return {};
    // Advancing first means finished() is already true inside the last step's look.
    ++progress->next;
    if (step.look) step.look();
    return step.key;
  });
}

bool KeyScript::finished() const { return progress_->next == progress_->steps.size(); }

}  // namespace twf::test
