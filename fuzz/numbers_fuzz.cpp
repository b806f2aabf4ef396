// Number text both ways on arbitrary text: reading must give a finite
// number, writing it must give the console's form, and the written text
// must read back as the same single-precision value to seven digits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "fuzz/fuzz_support.h"

namespace {

void checkForm(const std::string &text, const std::string &input) {
  if (text.empty() || (text[0] != ' ' && text[0] != '-')) twf::fuzz::fail("no sign place in '" + text + "'");
  if (text.size() > 14) twf::fuzz::fail("too long: '" + text + "' from '" + input + "'");
  if (text.size() > 2 && text[1] == '0') twf::fuzz::fail("a zero before the point: '" + text + "'");
  for (std::size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    bool ok = (c >= '0' && c <= '9') || c == '.' || c == 'E' || c == '+' || c == '-';
    if (!ok) twf::fuzz::fail("stray character in '" + text + "'");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace twf;
  const std::string input(reinterpret_cast<const char *>(data), size);
  const double value = console::numberFromText(input);
  if (!std::isfinite(value)) fuzz::fail("not finite from '" + input + "'");

  const float single = console::toSingle(value);
  const std::string text = console::numberText(value);
  checkForm(text, input);
  if (console::numberOutput(value) != text + " ") fuzz::fail("numberOutput is not numberText and a space");
  if (std::isfinite(single)) {
    const double back = console::numberFromText(text);
    const double tolerance = std::fabs(static_cast<double>(single)) * 1e-6 + 1e-45;
    if (std::fabs(back - static_cast<double>(single)) > tolerance)
      fuzz::fail("'" + text + "' reads back as " + std::to_string(back) + ", not " + std::to_string(single));
    // Leading blanks and anything after the number change nothing.
    if (console::numberFromText("  " + text + "x,9") != back)
      fuzz::fail("blanks or a tail changed '" + text + "'");
  }
  if (std::fabs(value) < 1e15) {
    const long rounded = console::roundHalfEven(value);
    if (std::fabs(static_cast<double>(rounded) - value) > 0.5) fuzz::fail("roundHalfEven strayed");
  }
  return 0;
}
