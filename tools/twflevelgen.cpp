// twflevelgen -o DIR SOURCE...: writes the level file of each level source,
// DIR/levelN.pic from levelN.txt.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/level_file.h"
#include "console/console.h"
#include "tools/levelgen/level_source.h"

namespace {

// Status 2 marks a wrong command line, apart from the 1 that main returns when a source fails.
int usage() {
  std::fputs("usage: twflevelgen -o DIR SOURCE.txt...\n", stderr);
  return 2;
}

// Reports its own failures to stderr and returns false, so that main can go on with the next
// source.
bool convert(const std::filesystem::path &source, const std::filesystem::path &directory) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", source.c_str());
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // Only the stem of the source's path counts: a/level3.txt goes to level3.pic in the directory,
  // and sources with equal stems share one target.
  std::filesystem::path target = directory / (source.stem().string() + ".pic");
  try {
    // Parsing finishes before the writer is called, so a faulty source leaves an existing target
    // untouched.
    twf::writeLevelFile(target.string(), twf::parseLevelSource(text.str()).level);
  } catch (const twf::LevelSourceError &e) {
    std::fprintf(stderr, "%s: %s\n", source.c_str(), e.what());
    return false;
  } catch (const console::ConsoleError &e) {
    // A failed write can leave the console's file open, which would carry over into the next
    // conversion.
    if (console::fileIsOpen()) console::closeFile();
    std::fprintf(stderr, "%s: cannot be written (console error %d)\n", target.c_str(), e.number);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4 || std::string(argv[1]) != "-o") return usage();
  std::filesystem::path directory = argv[2];
  int status = 0;
  for (int i = 3; i < argc; ++i) {
    if (!convert(argv[i], directory)) status = 1;
  }
  return status;
}
