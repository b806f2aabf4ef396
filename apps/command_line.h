// The programs' command line: read before the terminal is touched, so that
// --help, --version and a bad option answer on plain stdout/stderr.
#pragma once

#include <string>
#include <vector>

namespace twf {

// What each program says about itself in --help.
struct ProgramInfo {
  std::string name;     // "twfgame"
  std::string summary;  // one line: what it is
  std::string keys;     // the keys in short, one per line
  std::string files;    // where the files are, one per line
  // In a window: its title, and the name its launcher knows it by.
  std::string windowTitle;  // "Tarnwickfell"
  std::string appId;        // "tarnwickfell"
  // A file the program takes after its options ("FILE.pic"), with one line
  // for --help; "" for a program that takes none.
  std::string operand;
  std::string operandHelp;
};

// One option a program takes beyond --help and --version.
struct OptionSpec {
  std::string name;      // "--window"
  std::string argument;  // "" for a switch, else the argument's name ("FILE")
  std::string help;      // one line for --help
};

struct CommandLine {
  // Each option given, by name, with its argument ("" for a switch).
  std::vector<std::pair<std::string, std::string>> given;
  std::string operand;  // the file named after the options, "" when none
  bool has(const std::string &option) const;
  std::string value(const std::string &option) const;  // "" when not given
};

enum class ParseOutcome { Run, ExitSuccess, ExitUsage };

// Parses argv. --help and --version print to stdout and give ExitSuccess;
// an unknown option or a missing argument prints one line to stderr and
// gives ExitUsage (exit status 2).
ParseOutcome parseCommandLine(int argc, char **argv, const ProgramInfo &info,
                              const std::vector<OptionSpec> &options, CommandLine &out);

inline constexpr int EXIT_USAGE = 2;

// Prints "name: what (try 'name --help')" to stderr; returns EXIT_USAGE.
int reportUsageError(const ProgramInfo &info, const std::string &what);

}  // namespace twf
