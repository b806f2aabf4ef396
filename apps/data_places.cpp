#include "apps/data_places.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "console/console.h"
#include "console/file_places.h"

#ifndef TWF_SHARE_FROM_BIN
#define TWF_SHARE_FROM_BIN "../share/tarnwickfell"
#endif

namespace twf {
namespace {

const char *const MESSAGE_FILE = "errors.doc";
const char *const FIRST_START_FILES[] = {"high", "delay"};

std::string environment(const char *name) {
  const char *value = std::getenv(name);
  return value == nullptr ? "" : value;
}

bool holdsFile(const std::string &directory, const std::string &name) {
  struct stat st {};
  return !directory.empty() && ::stat((directory + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string markedDirectory(const std::string &programDirectory) {
  std::ifstream mark(programDirectory + "/" + BUILD_TREE_MARK);
  std::string line;
  std::getline(mark, line);
  return line;
}

std::string normal(const std::string &path) {
  return std::filesystem::path(path).lexically_normal().string();
}

std::string shippedDirectory(const std::string &programDirectory) {
  if (programDirectory.empty()) return "";
  const std::string candidates[] = {normal(programDirectory + "/" + TWF_SHARE_FROM_BIN),
                                    markedDirectory(programDirectory)};
  const auto *found =
      std::find_if(std::begin(candidates), std::end(candidates),
                   [](const std::string &candidate) { return holdsFile(candidate, MESSAGE_FILE); });
  return found == std::end(candidates) ? "" : *found;
}

// Like mkdir -p; new directories are the player's alone.
void makeDirectories(const std::string &directory) {
  for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    ::mkdir(directory.substr(0, slash).c_str(), 0700);
    if (slash == std::string::npos) return;
  }
}

bool writeAll(int fd, const std::string &bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The copy appears whole or not at all, and never over a file that is
// there (two programs may start at once).
void copyIfMissing(const std::string &from, const std::string &to) {
  if (::access(to.c_str(), F_OK) == 0) return;
  std::ifstream in(from, std::ios::binary);
  if (!in) return;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string temp = to + ".new" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return;
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::link(temp.c_str(), to.c_str()) != 0) {
    // Another program's copy came first: it is kept.
  }
  ::unlink(temp.c_str());
}

}  // namespace

DataPlaces browserDataPlaces() {
  DataPlaces places;
  places.playerDirectory = BROWSER_PLAYER_DIRECTORY;
  places.shippedDirectory = BROWSER_SHIPPED_DIRECTORY;
  return places;
}

PlaceInputs placeInputsFromEnvironment() {
  PlaceInputs inputs;
  inputs.singleDirectory = environment(DIRECTORY_VARIABLE);
  inputs.xdgDataHome = environment("XDG_DATA_HOME");
  inputs.home = environment("HOME");
  if (inputs.home.empty()) {
    if (const passwd *entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
      inputs.home = entry->pw_dir;
    }
  }
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) inputs.programDirectory = self.parent_path().string();
  return inputs;
}

DataPlaces decideDataPlaces(const PlaceInputs &inputs) {
  DataPlaces places;
  if (!inputs.singleDirectory.empty()) {
    places.playerDirectory = inputs.singleDirectory;
    places.shippedDirectory = inputs.singleDirectory;
    places.singleDirectory = true;
    return places;
  }
  // A relative XDG_DATA_HOME is invalid and ignored.
  if (!inputs.xdgDataHome.empty() && inputs.xdgDataHome[0] == '/') {
    places.playerDirectory = inputs.xdgDataHome + "/tarnwickfell";
  } else if (!inputs.home.empty()) {
    places.playerDirectory = inputs.home + "/.local/share/tarnwickfell";
  }
  places.shippedDirectory = shippedDirectory(inputs.programDirectory);
  return places;
}

void preparePlayerDirectory(const DataPlaces &places) {
  if (places.singleDirectory || places.playerDirectory.empty()) return;
  makeDirectories(places.playerDirectory);
  if (places.shippedDirectory.empty()) return;
  for (const char *name : FIRST_START_FILES) {
    copyIfMissing(places.shippedDirectory + "/" + name, places.playerDirectory + "/" + name);
  }
}

void useDataPlaces(const DataPlaces &places) {
  console::setFileRoot(places.playerDirectory);
  if (places.singleDirectory) {
    console::setShippedFiles("");
  } else {
    console::setShippedFiles(places.shippedDirectory, {MESSAGE_FILE});
  }
}

std::string describeDataPlaces(const DataPlaces &places) {
  auto shown = [](const std::string &directory) { return directory.empty() ? "(none found)" : directory; };
  if (places.singleDirectory) {
    return "  " + places.playerDirectory + "\n      every file, as " + DIRECTORY_VARIABLE + " says\n";
  }
  return "  " + shown(places.playerDirectory) +
         "\n      the player's files: \"high\", \"delay\" and the levels saved in the editor\n"
         "      ($XDG_DATA_HOME/tarnwickfell, by default ~/.local/share/tarnwickfell)\n"
         "  " +
         shown(places.shippedDirectory) +
         "\n      the shipped levels and \"errors.doc\"; a level of the same name in the\n"
         "      player's files is read in its place\n"
         "  " +
         DIRECTORY_VARIABLE + "=DIR puts every file in DIR instead.\n";
}

}  // namespace twf
