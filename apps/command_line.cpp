/*
 * Turns argv into a CommandLine by matching each word against the program's table of OptionSpecs,
 * in one pass from left to right. Options go into given in the order they came, and the first bare
 * word goes into operand when the program takes one. Help, version and usage errors are printed on
 * the spot and end the pass, so the caller needs only the ParseOutcome to know whether to run.
 */
#include "apps/command_line.h"

#include <cstdio>

#ifndef TWF_VERSION
#define TWF_VERSION "0"
#endif

namespace twf {

bool CommandLine::has(const std::string &option) const {
  for (const auto &[name, value] : given) {
    if (name == option) return true;
  }
  return false;
}

// A repeated option answers with its first argument, since given keeps the occurrences in order. A
// switch gives "" just as an absent option does, so ask has() about switches.
std::string CommandLine::value(const std::string &option) const {
  for (const auto &[name, value] : given) {
    if (name == option) return value;
  }
  return "";
}

namespace {

void printHelp(const ProgramInfo &info, const std::vector<OptionSpec> &options) {
  std::string operand = info.operand.empty() ? "" : " [" + info.operand + "]";
  std::printf("Usage: %s [OPTION]...%s\n%s\n", info.name.c_str(), operand.c_str(), info.summary.c_str());
  if (!info.operand.empty()) std::printf("  %-18s %s\n", info.operand.c_str(), info.operandHelp.c_str());
  std::printf("\nOptions:\n");
  for (const OptionSpec &option : options) {
    std::string left = option.name + (option.argument.empty() ? "" : " " + option.argument);
    std::printf("  %-18s %s\n", left.c_str(), option.help.c_str());
  }
  std::printf("  %-18s %s\n  %-18s %s\n", "--help", "show this help and exit", "--version",
              "show the version and exit");
  if (!info.keys.empty()) std::printf("\nKeys:\n%s", info.keys.c_str());
  if (!info.files.empty()) std::printf("\nFiles:\n%s", info.files.c_str());
}

}  // namespace

int reportUsageError(const ProgramInfo &info, const std::string &what) {
  std::fprintf(stderr, "%s: %s (try '%s --help')\n", info.name.c_str(), what.c_str(), info.name.c_str());
  return EXIT_USAGE;
}

ParseOutcome parseCommandLine(int argc, char **argv, const ProgramInfo &info,
                              const std::vector<OptionSpec> &options, CommandLine &out) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      printHelp(info, options);
      return ParseOutcome::ExitSuccess;
    }
    if (arg == "--version") {
      std::printf("%s %s\n", info.name.c_str(), TWF_VERSION);
      return ParseOutcome::ExitSuccess;
    }
    // Only the first bare word becomes the operand; a second one falls through and is reported as
    // an unknown option.
    if (!info.operand.empty() && out.operand.empty() && !arg.empty() && arg[0] != '-') {
      out.operand = arg;
      continue;
    }
    std::string name = arg;
    std::string inlineValue;
    // Kept apart from inlineValue so that "--name=" counts as an argument given, though an empty
    // one.
    bool hasInline = false;
    // Split at the first '=' and only after "--": "--speed=2=3" gives "--speed" and "2=3", while
    // "-x=1" stays whole.
    if (std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
      hasInline = true;
    }
    const OptionSpec *known = nullptr;
    for (const OptionSpec &option : options) {
      if (option.name == name) known = &option;
    }
    if (known == nullptr) {
      reportUsageError(info, "unknown option '" + arg + "'");
      return ParseOutcome::ExitUsage;
    }
    if (known->argument.empty()) {
      if (hasInline) {
        std::fprintf(stderr, "%s: option '%s' takes no argument\n", info.name.c_str(), name.c_str());
        return ParseOutcome::ExitUsage;
      }
      out.given.emplace_back(name, "");
      continue;
    }
    if (!hasInline) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s: option '%s' needs %s\n", info.name.c_str(), name.c_str(),
                     known->argument.c_str());
        return ParseOutcome::ExitUsage;
      }
      // The next word is taken as it stands, even when it starts with "--", and i moves past it so
      // that the loop does not parse it again.
      inlineValue = argv[++i];
    }
    out.given.emplace_back(name, inlineValue);
  }
  return ParseOutcome::Run;
}

}  // namespace twf
