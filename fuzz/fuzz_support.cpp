/*
 * Gives each fuzz input a fresh start and a checked end. Files go to one scratch directory, made
 * on first use, which is also the console's file root. A target resets the shared records, writes
 * its input there, draws choices from KeyDice and runs program code through runProgramBody, which
 * turns a hang or a file left open into a finding. Findings end the process through fail.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/boxes.h"
#include "common/display.h"
#include "common/error_messages.h"
#include "common/field_editor.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"

namespace twf::fuzz {
namespace {

// Noon, 12 * 3600 seconds, so that a run of a few minutes stays clear of midnight, where the clock
// returns to 0.
constexpr double START_SECONDS = 43200.0;

// Made once per process and removed when it ends; it holds a handful of
// small files at most.
struct ScratchDir {
  ScratchDir() {
    std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string tmpl = (base / "twf-fuzz-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a string that may be
    // changed.
    if (::mkdtemp(tmpl.data()) == nullptr) fail("cannot make a scratch directory");
    path = tmpl;
  }
  ~ScratchDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  // A copy would remove the same directory a second time, possibly while the other is still in
  // use.
  ScratchDir(const ScratchDir &) = delete;
  ScratchDir &operator=(const ScratchDir &) = delete;
  std::string path;
};

}  // namespace

const std::string &scratchDir() {
  static const ScratchDir dir;
  return dir.path;
}

void writeScratchFile(const std::string &name, const std::uint8_t *data, std::size_t size) {
  // Truncating matters because inputs reuse file names: a short input must not keep the tail of a
  // longer one.
  std::ofstream out(scratchDir() + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  if (!out) fail("cannot write " + name);
}

void writeScratchFile(const std::string &name, const std::string &bytes) {
  writeScratchFile(name, reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
}

std::string readScratchFile(const std::string &name) {
  // A missing file reads as "" here, while shippedFile stops the process.
  std::ifstream in(scratchDir() + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string shippedFile(const std::string &name) {
  std::ifstream in(std::string(TWF_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  if (!in) fail("no shipped file " + name);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void resetCommonState(double idleSeconds) {
  console::headless::reset(START_SECONDS, scratchDir());
  console::headless::setIdleLimit(idleSeconds);
  console::setProgramDirectory(scratchDir());
  // The global records outlive an input, so each is reset by hand. One left out would carry state
  // into the next input, and a crash might not reproduce from its input alone.
  play = PlayState{};
  switches = PlaySwitches{};
  playPolicy = PlayPolicy{};
  settings = Settings{};
  display = Display{};
  errorMessages = ErrorMessageTable{};
  editFieldState = EditField{};
  insertMode = false;
  cursorGlyph.clear();
  lastKey.clear();
  boxFrame = BoxFrame{};
}

KeyDice::KeyDice(const std::uint8_t *data, std::size_t size) : state_(14695981039346656037ull) {
  // Each byte is mixed in by xor and multiplication, so order counts as well as content. Empty
  // input keeps the starting value and still gives a usable sequence.
  for (std::size_t i = 0; i < size; ++i) state_ = (state_ ^ data[i]) * 1099511628211ull;
}

std::uint64_t KeyDice::next() {
  // splitmix64
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// n must be above 0, since it divides; below(4) gives 0 to 3. pick therefore needs a list that is
// not empty.
int KeyDice::below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

const std::string &KeyDice::pick(const std::vector<std::string> &keys) {
  return keys[static_cast<std::size_t>(below(static_cast<int>(keys.size())))];
}

void runProgramBody(const std::function<void()> &body, bool timeoutAllowed) {
  try {
    console::headless::run(body);
  } catch (const StopRun &) {
  } catch (const console::headless::VirtualTimeout &t) {
    if (!timeoutAllowed) fail("no key asked for in " + std::to_string(t.atSeconds) + " virtual seconds");
  }
  // Whatever ended the program, no file may stay open for the next one.
  if (console::fileIsOpen()) fail("a file was left open");
}

void fail(const std::string &what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  std::abort();
}

}  // namespace twf::fuzz
