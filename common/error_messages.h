// The message table read from "errors.doc" at start by the game and the
// level editor; their error screen looks numbers up here, so it keeps working
// even if the file goes away later.
#pragma once

#include <string>

namespace twf {

inline constexpr int LOWEST_ERROR_NUMBER = 0;
inline constexpr int HIGHEST_ERROR_NUMBER = 100;
// Entries read at start, however many the file holds beyond them.
inline constexpr int ERROR_FILE_ENTRIES = 51;
inline const std::string ERROR_FILE_NAME = "errors.doc";

struct ErrorMessageTable {
  std::string texts[HIGHEST_ERROR_NUMBER + 1];  // empty: no message
};

extern ErrorMessageTable errorMessages;

// Empties the table, then reads ERROR_FILE_ENTRIES entries (a number field,
// rounded half to even, and a text field) from the file; numbers outside
// 0-100 are read and ignored, a later entry replaces an earlier one. A missing
// or short file raises the console error (53, 62).
void loadErrorMessages(const std::string &fileName = ERROR_FILE_NAME);

// The table's text for n, or empty when n is outside 0-100 or has no text.
const std::string &errorMessageFor(int errorNumber);

}  // namespace twf
