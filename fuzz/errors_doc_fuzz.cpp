// "errors.doc" on arbitrary bytes: the start-up load of the game and the
// editor with their message screen, and the introduction's lookup that scans
// the file when an error happens.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/error_messages.h"
#include "common/error_report.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr double IDLE_SECONDS = 60;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace twf;
  fuzz::resetCommonState(IDLE_SECONDS);
  fuzz::writeScratchFile(ERROR_FILE_NAME, data, size);
  fuzz::KeyDice dice(data, size);
  const int numbers[] = {53, 5, 0, 62, 100, 101, -1, dice.below(256)};
  const int n = numbers[dice.below(8)];

  bool loaded = false;
  fuzz::runProgramBody([&] {
    loadErrorMessages();
    loaded = true;
  });
  if (loaded) {
    fuzz::runProgramBody([&] {
      console::onError([](int number) { showErrorAndEnd(number); });
      console::handleError(console::ConsoleError(n, "fuzz"));
      fuzz::fail("the message screen returned");
    });
  }

  console::resetConsoleState();
  console::setFileRoot(fuzz::scratchDir());
  fuzz::runProgramBody([&] {
    console::onError(lookUpErrorForIntro);
    console::handleError(console::ConsoleError(n, "fuzz"));
    fuzz::fail("the introduction's lookup returned");
  });
  return 0;
}
