// Where the programs' files live: the player's own files ("high", "delay",
// the levels saved in the editor) in one directory, the shipped files
// (levels, "errors.doc", the first "high" and "delay") in another. Decided
// once at start from the environment and the running program's place, so
// that no program depends on the directory it was started from.
#pragma once

#include <string>

namespace twf {

// Names every file of the run's one directory, as ./play does with playdir/.
inline constexpr const char *DIRECTORY_VARIABLE = "TARNWICKFELL_DIR";
// Beside a program built in a build tree: names the source tree's data/.
inline constexpr const char *BUILD_TREE_MARK = "tarnwickfell-data";

struct PlaceInputs {
  std::string singleDirectory;   // $TARNWICKFELL_DIR
  std::string xdgDataHome;       // $XDG_DATA_HOME
  std::string home;              // $HOME, or the password entry's home
  std::string programDirectory;  // where the running program lies
};

struct DataPlaces {
  std::string playerDirectory;
  std::string shippedDirectory;  // "" when none was found
  bool singleDirectory = false;  // TARNWICKFELL_DIR: used as it is
};

// In a browser page: the player's files in the page's storage (IndexedDB,
// mounted here), the shipped ones packed into the site here.
inline constexpr const char *BROWSER_PLAYER_DIRECTORY = "/tarnwickfell";
inline constexpr const char *BROWSER_SHIPPED_DIRECTORY = "/shipped";
DataPlaces browserDataPlaces();

PlaceInputs placeInputsFromEnvironment();

// The shipped directory is the first of these that holds "errors.doc":
// share/tarnwickfell of the installation the program lies in, then the
// directory a build tree's mark names.
DataPlaces decideDataPlaces(const PlaceInputs &inputs);

// Every start: removes what saves and copies of programs that no longer run
// left in the player's directory. First start: creates the directory and
// copies the shipped "high" and "delay" into it where it has none. Never
// replaces a file; failures are left for the first read or write to report.
void preparePlayerDirectory(const DataPlaces &places);

// Why a run cannot start when decideDataPlaces found no player's directory.
std::string noPlayersDirectoryMessage();

// Points the console's files at the places.
void useDataPlaces(const DataPlaces &places);

// The lines of --help that say where the files are.
std::string describeDataPlaces(const DataPlaces &places);

}  // namespace twf
