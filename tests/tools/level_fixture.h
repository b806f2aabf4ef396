// Small level files for the tools' tests, drawn as UTF-8 rows.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace twf::test {

// Writes dir/name as a level file. rows are drawn from playfield row 2,
// column 2; the rest of the playfield is empty. "#" is the player, "1" to
// "3" the enemies; when the rows hold no enemies they are shut in a pen in
// the top right corner. planCountChange is added to the plan count of
// line 32.
std::string writeFixtureLevel(const TempDir &dir, const std::string &name, const std::vector<std::string> &rows,
                              int planCountChange = 0);

// The repository's top directory.
std::string sourceRoot();

}  // namespace twf::test
