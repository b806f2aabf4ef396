/*
 * Keeps messages in an array indexed by error number, filled by one load and then read through a
 * range-checked lookup.
 */
#include "common/error_messages.h"

#include "console/console.h"

namespace twf {

ErrorMessageTable errorMessages;

void loadErrorMessages(const std::string &fileName) {
  errorMessages = ErrorMessageTable{};
  console::openInput(fileName);
  for (int entry = 0; entry < ERROR_FILE_ENTRIES; ++entry) {
    double number = console::numberFromText(console::readField());
    // Read before the range checks, so a skipped entry still leaves the file at the next number.
    std::string text = console::readField();
    // Checked before rounding so that a huge number cannot overflow it.
    if (number < LOWEST_ERROR_NUMBER - 0.5 || number > HIGHEST_ERROR_NUMBER + 0.5) continue;
    // A 100.5 passes the check above and rounds to 100, its even neighbour.
    long n = console::roundHalfEven(number);
    if (n < LOWEST_ERROR_NUMBER || n > HIGHEST_ERROR_NUMBER) continue;
    errorMessages.texts[n] = text;
  }
  console::closeFile();
}

const std::string &errorMessageFor(int errorNumber) {
  static const std::string none;
  if (errorNumber < LOWEST_ERROR_NUMBER || errorNumber > HIGHEST_ERROR_NUMBER) return none;
  return errorMessages.texts[errorNumber];
}

}  // namespace twf
