// What every fuzz target shares: a scratch directory for the files the
// programs read and write, a fresh headless console per input, keys drawn
// from the input, and running a program body to its end the way main()
// would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace twf::fuzz {

// Thrown by a key source once an input has had its share of keys.
struct StopRun {};

// One directory for the whole process, on tmpfs when there is one so that
// the programs' file syncs cost nothing.
const std::string &scratchDir();
void writeScratchFile(const std::string &name, const std::uint8_t *data, std::size_t size);
void writeScratchFile(const std::string &name, const std::string &bytes);
std::string readScratchFile(const std::string &name);
// data/<name> of the source tree.
std::string shippedFile(const std::string &name);

// A fresh headless console whose files live in the scratch directory, with
// virtual time limited to idleSeconds, and the records of console/, common/
// and the engine at their program-start values.
void resetCommonState(double idleSeconds);

// Deterministic choices seeded from the input, so that a crash reproduces.
class KeyDice {
 public:
  KeyDice(const std::uint8_t *data, std::size_t size);
  std::uint64_t next();
  int below(int n);
  const std::string &pick(const std::vector<std::string> &keys);

 private:
  std::uint64_t state_;
};

// Runs body as a program's main would: ProgramEnded and the console's own
// report end it, and so does StopRun. Running out of virtual time means the
// program hung without asking for keys; that is a finding unless allowed.
void runProgramBody(const std::function<void()> &body, bool timeoutAllowed = false);

// Stops the process so that libFuzzer records the input.
[[noreturn]] void fail(const std::string &what);

}  // namespace twf::fuzz
