// Keys pressed when the headless screen shows a text, for driving whole
// screens and programs:
//
//   KeyScript script;
//   script.when("Please choose 1 - 5 :", "5")
//       .when("Please confirm", [] { EXPECT_...; }, "y");
//   script.install();
//   RunResult result = runStartGame();
//   EXPECT_TRUE(script.finished());
//
// The script answers whenever the program polls an empty keyboard: while
// the current step's text is not on the screen it presses nothing (virtual
// time runs on), once it is it runs the step's look and presses its key.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace twf::test {

// True when some row of the screen contains the UTF-8 text.
bool screenShows(const std::string &textUtf8);

class KeyScript {
 public:
  KeyScript &when(const std::string &textUtf8, const std::string &key);
  KeyScript &when(const std::string &textUtf8, std::function<void()> look, const std::string &key);
  // Becomes the headless key source (replacing any other).
  void install() const;
  // Every step has pressed its key.
  bool finished() const;

 private:
  struct Step {
    std::string textUtf8;
    std::function<void()> look;
    std::string key;
  };
  struct Progress {
    std::vector<Step> steps;
    std::size_t next = 0;
  };
  std::shared_ptr<Progress> progress_ = std::make_shared<Progress>();
};

}  // namespace twf::test
