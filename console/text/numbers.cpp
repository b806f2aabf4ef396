// Numbers as text, the way the console prints and reads them: single
// precision, up to seven significant digits, no zero before the point.
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"

namespace console {

float toSingle(double value) { return static_cast<float>(value); }

long roundHalfEven(double value) {
  // nearbyint follows the current rounding mode, which is to-nearest-even
  // unless someone changed it.
  return static_cast<long>(std::nearbyint(value));
}

// The first character is the sign column: a minus, or a space for zero and above. Zero of either
// sign and NaN both print as " 0".
std::string numberText(double value) {
  float f = toSingle(value);
  if (f == 0.0f || std::isnan(f)) return " 0";
  std::string sign = f < 0 ? "-" : " ";
  double a = std::fabs(static_cast<double>(f));
  if (std::isinf(a)) return sign + "1.701412E+38";
  // Seven significant digits, then decide between plain and E notation.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6e", a);
  // buf reads like 1.234560e+02: the first digit at 0, six more from 2, and the signed exponent
  // from 9.
  std::string mant(buf, 1);
  std::string frac(buf + 2, 6);
  int exp10 = std::atoi(buf + 9);
  std::string digits = mant + frac;  // 7 digits, d.dddddd x 10^exp10
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int nd = static_cast<int>(digits.size());
  std::string body;
  if (exp10 >= 0 && exp10 < 7) {
    // 100 has the digit 1 and exponent 2, so two zeros are added; 123.456 is split after its third
    // digit instead.
    if (nd <= exp10 + 1) {
      body = digits + std::string(static_cast<std::size_t>(exp10 + 1 - nd), '0');
    } else {
      auto intDigits = static_cast<std::size_t>(exp10) + 1;
      body = digits.substr(0, intDigits) + "." + digits.substr(intDigits);
    }
  } else if (exp10 < 0 && (-exp10 - 1) + nd <= 7) {
    // 0.05 gives .05, one zero and one digit. The zeros count towards the seven places, so
    // 0.01234567 needs eight and goes to 1.234567E-02.
    body = "." + std::string(static_cast<std::size_t>(-exp10 - 1), '0') + digits;
  } else {
    body = digits.substr(0, 1);
    if (nd > 1) body += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    body += e;
  }
  return sign + body;
}

std::string numberOutput(double value) { return numberText(value) + " "; }

// Reads the number the text starts with, after blanks, and ignores what follows: "12AB" gives 12.
// Text without a leading number gives 0.
double numberFromText(const std::string &text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digitsStart = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  }
  std::size_t mantissaLength = i - digitsStart;
  if (mantissaLength == 0 || (mantissaLength == 1 && text[digitsStart] == '.')) return 0.0;
  std::string number = text.substr(start, i - start);
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    // An exponent letter counts only with a digit after it; "12E" stays 12.
    if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      std::size_t k = j;
      while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k;
      // strtod does not know D, so 1.5D+3 is handed on as 1.5e+3.
      number += "e" + text.substr(i + 1, k - i - 1);
    }
  }
  double v = std::strtod(number.c_str(), nullptr);
  // Too large for a double, as 1E999 is; the result is held at 1.7e38 with the sign kept.
  if (!std::isfinite(v)) return v > 0 ? 1.7e38 : -1.7e38;
  return v;
}

}  // namespace console
