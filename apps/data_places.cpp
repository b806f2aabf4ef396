/*
 * Decides which directory holds the player's files and which the shipped ones, readies the first
 * and points the console at both. placeInputsFromEnvironment gathers what the decision rests on,
 * and decideDataPlaces turns it into a DataPlaces, looking at the disk only to find the shipped
 * directory. That result feeds preparePlayerDirectory, which clears leftovers and makes the
 * first-start copies, and useDataPlaces, which sets the console's file root. When one directory is
 * named for everything, the search and the copying are both left out. An empty path stands for a
 * place that was not found.
 */
#include "apps/data_places.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/level_file.h"
#include "console/console.h"
#include "console/files/file_places.h"
#include "console/files/temporaries.h"

#ifndef TWF_SHARE_FROM_BIN
#define TWF_SHARE_FROM_BIN "../share/tarnwickfell"
#endif

namespace twf {
namespace {

const char *const MESSAGE_FILE = "errors.doc";
const char *const FIRST_START_FILES[] = {"high", "delay"};
const char *const NEW_COPY = ".new";     // a first start's copy before it is linked in
const char *const BEING_SAVED = ".tmp";  // the console's save before it replaces its file

// An unset variable and an empty one read the same, so the callers need only test for empty.
std::string environment(const char *name) {
  const char *value = std::getenv(name);
  return value == nullptr ? "" : value;
}

// Only a regular file counts, symbolic links followed. Without the test for an empty directory the
// path would become "/" + name and look in the root.
bool holdsFile(const std::string &directory, const std::string &name) {
  struct stat st {};
  return !directory.empty() && ::stat((directory + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// When there is no mark the line stays empty, and holdsFile then turns that candidate down.
std::string markedDirectory(const std::string &programDirectory) {
  std::ifstream mark(programDirectory + "/" + BUILD_TREE_MARK);
  std::string line;
  std::getline(mark, line);
  return line;
}

// Works on the text alone without asking the disk: "/usr/bin/../share" becomes "/usr/share".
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
  // Starting at 1 skips the leading slash. "/a/b/c" makes "/a", then "/a/b", and in the last
  // round, with slash at npos, substr gives the whole path. The result of mkdir is not looked at,
  // because it fails for each parent that is already there.
  for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    ::mkdir(directory.substr(0, slash).c_str(), 0700);
    if (slash == std::string::npos) return;
  }
}

// One write may take only part of the bytes, or be interrupted by a signal before it takes any, so
// the loop goes on from done until all are out.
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
  // Spares the work when the file is there. It does not settle a race: two programs can both get
  // past it, and the link below decides between them.
  if (::access(to.c_str(), F_OK) == 0) return;
  std::ifstream in(from, std::ios::binary);
  if (!in) return;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string temp;
  int fd = console::createTemporaryFile(to, NEW_COPY, 0644, temp);
  if (fd < 0) return;
  console::holdTemporaryFile(temp);
  // The bytes are synced before the link, so that the final name is not given to data still on its
  // way to the disk.
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  // link fails when the target exists, where rename would replace it; this is what keeps a file
  // that appeared since the check above.
  if (ok && ::link(temp.c_str(), to.c_str()) != 0) {
    // Another program's copy came first: it is kept.
  }
  // Unlinked while still open: its lock shows to the end that it is live.
  ::unlink(temp.c_str());
  console::letGoTemporary(temp);
  ::close(fd);
}

bool isFirstStartFile(const std::string &name) {
  return std::any_of(std::begin(FIRST_START_FILES), std::end(FIRST_START_FILES),
                     [&](const char *file) { return name == file; });
}

// The files the programs write into the player's directory: "high",
// "delay" and the editor's levels ("level" + number + ".pic").
bool isPlayersFile(const std::string &name) {
  return isFirstStartFile(name) || !levelNumberInName(name).empty();
}

// An absolute directory, or "" (a relative one would depend on where the
// program happens to start).
std::string absoluteOnly(const std::string &directory) {
  return !directory.empty() && directory[0] == '/' ? directory : "";
}

}  // namespace

// singleDirectory stays false, so preparePlayerDirectory, given these places, creates the player's
// directory and copies the first-start files into it.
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
  // A relative HOME is ignored as a relative XDG_DATA_HOME is.
  inputs.home = absoluteOnly(environment("HOME"));
  // An unset, empty or relative HOME falls back to the password entry of the real user. If that
  // gives no absolute path either, home stays empty.
  if (inputs.home.empty()) {
    if (const passwd *entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
      inputs.home = absoluteOnly(entry->pw_dir);
    }
  }
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, programDirectory stays empty and shippedDirectory answers ""
  // without trying any candidate.
  if (!ec) inputs.programDirectory = self.parent_path().string();
  return inputs;
}

DataPlaces decideDataPlaces(const PlaceInputs &inputs) {
  DataPlaces places;
  // The named directory wins over everything else and is taken as given: it may be relative, and
  // no message file is looked for in it.
  if (!inputs.singleDirectory.empty()) {
    places.playerDirectory = inputs.singleDirectory;
    places.shippedDirectory = inputs.singleDirectory;
    places.singleDirectory = true;
    return places;
  }
  // A relative XDG_DATA_HOME is invalid and ignored.
  if (!inputs.xdgDataHome.empty() && inputs.xdgDataHome[0] == '/') {
    // XDG_DATA_HOME goes before the home directory. With neither usable playerDirectory stays
    // empty, which preparePlayerDirectory passes over and noPlayersDirectoryMessage puts into
    // words.
    places.playerDirectory = inputs.xdgDataHome + "/tarnwickfell";
  } else if (!absoluteOnly(inputs.home).empty()) {
    places.playerDirectory = inputs.home + "/.local/share/tarnwickfell";
  }
  places.shippedDirectory = shippedDirectory(inputs.programDirectory);
  return places;
}

void preparePlayerDirectory(const DataPlaces &places) {
  if (places.playerDirectory.empty()) return;
  // Saves can leave a temporary beside any of the player's files, levels included, but first-start
  // copies only beside the two files in FIRST_START_FILES, so each sweep has its own name test. A
  // single directory is swept too, then left without new directories or copies.
  console::removeStaleTemporaries(places.playerDirectory, BEING_SAVED, isPlayersFile);
  console::removeStaleTemporaries(places.playerDirectory, NEW_COPY, isFirstStartFile);
  if (places.singleDirectory) return;
  makeDirectories(places.playerDirectory);
  if (places.shippedDirectory.empty()) return;
  for (const char *name : FIRST_START_FILES) {
    copyIfMissing(places.shippedDirectory + "/" + name, places.playerDirectory + "/" + name);
  }
}

std::string noPlayersDirectoryMessage() {
  return std::string(
             "no directory for the player's files: HOME is not set (or not an absolute path) "
             "and the password file gives no home; set XDG_DATA_HOME to an absolute path, or ") +
         DIRECTORY_VARIABLE + " to the directory for every file";
}

void useDataPlaces(const DataPlaces &places) {
  console::setFileRoot(places.playerDirectory);
  if (places.singleDirectory) {
    // Here both places are the same directory, already set as the file root, so there is no second
    // one to name.
    console::setShippedFiles("");
  } else {
    console::setShippedFiles(places.shippedDirectory, {MESSAGE_FILE});
  }
}

std::string describeDataPlaces(const DataPlaces &places) {
  auto shown = [](const std::string &directory, const char *none) {
    return directory.empty() ? none : directory;
  };
  if (places.singleDirectory) {
    return "  " + places.playerDirectory + "\n      every file, as " + DIRECTORY_VARIABLE + " says\n";
  }
  return "  " + shown(places.playerDirectory, "(none: no home; set XDG_DATA_HOME or TARNWICKFELL_DIR)") +
         "\n      the player's files: \"high\", \"delay\" and the levels saved in the editor\n"
         "      ($XDG_DATA_HOME/tarnwickfell, by default ~/.local/share/tarnwickfell)\n"
         "  " +
         shown(places.shippedDirectory, "(none found)") +
         "\n      the shipped levels and \"errors.doc\"; a level of the same name in the\n"
         "      player's files is read in its place\n"
         "  " +
         DIRECTORY_VARIABLE + "=DIR puts every file in DIR instead.\n";
}

}  // namespace twf
