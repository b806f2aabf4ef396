#include "apps/program_main.h"

#include "console/terminal/terminal.h"
#include "console/window/window.h"

namespace twf {

int programMain(int argc, char **argv, const ProgramInfo &info, const std::vector<OptionSpec> &options,
                const std::function<void(const CommandLine &)> &body) {
  std::vector<OptionSpec> all = options;
  all.push_back({"--window", "", "play in a window of its own instead of the terminal"});
  CommandLine line;
  switch (parseCommandLine(argc, argv, info, all, line)) {
    case ParseOutcome::ExitSuccess:
      return 0;
    case ParseOutcome::ExitUsage:
      return EXIT_USAGE;
    case ParseOutcome::Run:
      break;
  }
  if (line.has("--window") || console::window::windowRequested())
    return console::window::runInWindow([&] { body(line); }, info.name);
  return console::terminal::runInTerminal([&] { body(line); });
}

}  // namespace twf
