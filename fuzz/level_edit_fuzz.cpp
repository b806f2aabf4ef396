// The editor's level reader on arbitrary bytes through the L command, then
// a few hundred random editing keys on what it read (drawing, saving, test
// play), through the editor's own loop and error handler.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/keys.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "editor/editor_loop.h"
#include "editor/state/editor_state.h"
#include "editor/testplay/play_in_editor.h"
#include "fuzz/fuzz_support.h"

namespace {

// Number of polls that get a key; the next one, the 301st, ends the run.
constexpr int KEY_POLLS = 300;
constexpr double IDLE_SECONDS = 900;

// Each of the four arrows is listed twice, which gives it twice the weight of any other key in an
// even pick.
const std::vector<std::string> EDIT_KEYS = {twf::KEY_LEFT,
                                            twf::KEY_RIGHT,
                                            twf::KEY_UP,
                                            twf::KEY_DOWN,
                                            twf::KEY_LEFT,
                                            twf::KEY_RIGHT,
                                            twf::KEY_UP,
                                            twf::KEY_DOWN,
                                            ";",
                                            "<",
                                            "=",
                                            ">",
                                            "?",
                                            "@",
                                            "A",
                                            "B",
                                            "C",
                                            "D",
                                            "r",
                                            " ",
                                            "m",
                                            "M",
                                            "t",
                                            "T",
                                            "s",
                                            "l",
                                            "1",
                                            "y",
                                            "n",
                                            twf::KEY_ENTER,
                                            twf::KEY_ESC,
                                            twf::KEY_BACKSPACE,
                                            twf::KEY_HOME,
                                            twf::KEY_END,
                                            twf::KEY_TAB,
                                            twf::KEY_SHIFT_TAB,
                                            twf::KEY_CTRL_HOME,
                                            twf::KEY_CTRL_END,
                                            twf::KEY_SHIFT_F2,
                                            twf::functionKey(5),
                                            "x"};

}  // namespace

// libFuzzer calls this many times in one process, so each run first puts the shared state back.
// The files and the key source must be in place before runEditor starts, because the editor reads
// both.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace twf;
  // Static, so the shipped file is read on the first call only; later calls write the kept text
  // out again.
  static const std::string errorsDoc = fuzz::shippedFile("errors.doc");
  fuzz::resetCommonState(IDLE_SECONDS);
  // These globals outlive a call. Fresh values keep one input's edits from changing what the next
  // input does.
  editor = EditorState{};
  testPlayState = TestPlayState{};
  fuzz::writeScratchFile("errors.doc", errorsDoc);
  fuzz::writeScratchFile("level1.pic", data, size);
  // Built from the same bytes as the level file, so a single input stands for both the level and
  // the keys pressed on it.
  fuzz::KeyDice dice(data, size);
  // The fixed opening: the L command with number 1 loads the level1.pic written above.
  console::headless::typeKeys({"L", "1", KEY_ENTER});
  int polls = 0;
  // The lambda holds polls and dice by reference, so it may be called only while this function is
  // running.
  console::headless::setKeySource([&]() -> std::string {
    // The count rises before the test, so polls 1 to 300 return a key and 301 throws. Without the
    // throw the source would supply keys for ever and the run would depend on the editor choosing
    // to quit.
    if (++polls > KEY_POLLS) throw fuzz::StopRun{};
    return dice.pick(EDIT_KEYS);
  });
  fuzz::runProgramBody([] { runEditor(); });
  return 0;
}
