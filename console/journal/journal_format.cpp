/*
 * Turns console events into a compact text journal and back again, byte for byte. Writer::add
 * appends one token per event, a letter followed by its fields, except that repeated countable
 * events are first gathered into a run. Reader::next parses the same tokens in the same order,
 * starting where readHeader leaves its position, so the header must be read first. The two sides
 * mirror each other: a change to a token in add needs the matching change in next. Malformed text
 * leaves the Reader as a thrown Damage, while a bad first line is reported by false and a message.
 */
#include "console/journal/journal_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console/console.h"

namespace console::journal {

// Inverse of codeOfKey: 0 to 255 is one plain byte, 256 to 511 an extended key, and the rest is
// tried as a mouse key. Code 328, for example, becomes extendedKey(72). An empty result means that
// no key has this code, which Reader::next relies on to refuse it.
std::string keyOfCode(long long code) {
  if (code >= 0 && code < 256) return std::string(1, static_cast<char>(code));
  if (code >= 256 && code < 512) return extendedKey(static_cast<int>(code - 256));
  std::string key = mouseKey(static_cast<MouseAction>(code / MOUSE_CODE_BASE),
                             static_cast<int>(code / 100 % 100), static_cast<int>(code % 100));
  MouseEvent event;
  // The built key is read back as a check, since the divisions above yield some action, row and
  // column for any number at all.
  return code <= MAX_KEY_CODE && readMouseKey(key, event) ? key : "";
}

long long codeOfKey(const std::string &key) {
  MouseEvent event;
  // Row 5 and column 40 add 540 to the action's multiple of MOUSE_CODE_BASE, so a column must stay
  // below 100 to keep out of the row's digits.
  if (readMouseKey(key, event))
    return MOUSE_CODE_BASE * static_cast<int>(event.action) + 100LL * event.row + event.col;
  // The cast keeps bytes from 128 up positive; a signed char would pull the code down into the
  // range of plain keys.
  if (isExtendedKey(key)) return 256 + static_cast<unsigned char>(key[1]);
  return key.empty() ? 0 : static_cast<unsigned char>(key[0]);
}
// These kinds carry nothing but a count, so neighbours of one kind can merge into a single token.
// A kind added here also needs its own letter in letterOf and a case in Reader::next, as letterOf
// gives 'r' to whatever it does not list.
bool countable(Kind kind) {
  return kind == Kind::SameClock || kind == Kind::EmptyPoll || kind == Kind::Flush || kind == Kind::Random;
}

namespace {

char letterOf(Kind kind) {
  switch (kind) {
    case Kind::SameClock:
      return '=';
    case Kind::EmptyPoll:
      return '.';
    case Kind::Flush:
      return 'f';
    default:
      return 'r';
  }
}

// Seventeen significant digits bring a double back exactly through strtod; 0.1 is written as
// 0.10000000000000001.
std::string realText(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// The length in front lets the bytes hold line ends, separators or token letters without escaping:
// "a:b" becomes "3:a:b".
std::string countedText(const std::string &bytes) { return std::to_string(bytes.size()) + ":" + bytes; }

// Success writes nothing at all, and Reader::outcome takes the missing '!' as 0.
std::string errorText(int error) { return error == 0 ? "" : "!" + std::to_string(error); }

}  // namespace

const char *kindName(Kind kind) {
  switch (kind) {
    case Kind::Origin:
      return "the start time";
    case Kind::Clock:
    case Kind::SameClock:
      return "a clock reading";
    case Kind::EmptyPoll:
      return "an empty key poll";
    case Kind::Key:
      return "a key";
    case Kind::Flush:
      return "a key flush";
    case Kind::Random:
      return "a random number";
    case Kind::Mark:
      return "a time mark";
    case Kind::Seed:
      return "a random seed";
    case Kind::OuterSeed:
      return "an outside random seed";
    case Kind::Bios:
      return "the BIOS byte";
    case Kind::OpenInput:
      return "a file read";
    case Kind::OpenOutput:
      return "a file opened for writing";
    case Kind::Write:
      return "a record written";
    case Kind::Close:
      return "a written file closed";
    case Kind::HandOver:
      return "a hand-over to another program";
    case Kind::End:
      return "the end of the run";
    case Kind::Start:
      return "the run's start";
  }
  return "?";
}

// Program and version must hold no blanks, because the reader splits this line at them.
std::string headerLine(const Header &header) {
  return std::string(MAGIC) + " " + std::to_string(header.format) + " " + header.program + " " +
         header.version + "\n";
}

namespace {

// The fields of a first line, split at spaces (a line end's '\r' too).
std::vector<std::string> fieldsOf(const std::string &line) {
  // Neighbouring separators give no empty fields, so "A  B" followed by '\r' yields just "A" and
  // "B".
  std::vector<std::string> fields;
  std::size_t pos = 0;
  while (pos < line.size()) {
    std::size_t end = line.find_first_of(" \t\r", pos);
    if (end == std::string::npos) end = line.size();
    if (end > pos) fields.push_back(line.substr(pos, end - pos));
    pos = end + 1;
  }
  return fields;
}

bool allDigits(const std::string &text) {
  // The empty test is needed because all_of is true for an empty range.
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

bool readHeaderLine(const std::string &text, Header &header, std::string &message, std::size_t &bodyAt) {
  // Longer names than these are no program's.
  constexpr std::size_t LONGEST_NAME = 31;
  constexpr std::size_t LONGEST_FORMAT = 9;  // fits an int
  std::size_t end = text.find('\n');
  // The cap also covers a text without any line end, where end is npos: only the first
  // MAX_HEADER_BYTES are split.
  std::vector<std::string> fields = fieldsOf(text.substr(0, std::min(end, MAX_HEADER_BYTES)));
  if (fields.size() < 4 || text.rfind(std::string(MAGIC) + " ", 0) != 0 || !allDigits(fields[1]) ||
      fields[2].size() > LONGEST_NAME || fields[3].size() > LONGEST_NAME) {
    message = "not a Tarnwickfell recording (its first line is not \"TWFJ <format> <program> <version>\")";
    return false;
  }
  const std::string &format = fields[1];
  // More than nine digits could overflow stoi, which would throw, so such a format becomes -1
  // instead.
  header = Header{format.size() > LONGEST_FORMAT ? -1 : std::stoi(format), fields[2], fields[3]};
  if (header.format != FORMAT_VERSION) {
    // The digits as written: a number too large for an int is shown, not wrapped.
    std::size_t lead = std::min(format.find_first_not_of('0'), format.size() - 1);
    message = "recording of format " + format.substr(lead) + " (by " + printable(header.program) + " " +
              printable(header.version) + "); this program reads format " + std::to_string(FORMAT_VERSION);
    return false;
  }
  // Without its line end the version may be cut short, so four good fields are not enough to
  // accept the header.
  if (end == std::string::npos || end >= MAX_HEADER_BYTES) {
    message = "the recording ends inside its first line";
    return false;
  }
  bodyAt = end + 1;
  return true;
}

// Makes names taken from a recording fit to show in a message: an escape byte comes out as \x1b
// instead of reaching the terminal. The backslash is escaped too, so that an escape in the output
// can't be confused with the same characters in the input.
std::string printable(const std::string &text) {
  std::string out;
  for (char ch : text) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte < 0x7f && ch != '\\') {
      out += ch;
      continue;
    }
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    out += hex;
  }
  return out;
}

// ---- writing -------------------------------------------------------------------

void Writer::putRun() {
  // A run of one is written as the bare letter, which the reader takes as a count of 1; three
  // empty polls become ".3".
  if (runCount_ == 0) return;
  text_ += letterOf(runKind_);
  if (runCount_ > 1) text_ += std::to_string(runCount_);
  runCount_ = 0;
}

// A run still being gathered is not yet in text_, so this has to come before the text is taken as
// complete.
void Writer::settle() { putRun(); }

void Writer::add(const Event &e) {
  if (countable(e.kind)) {
    // The old run goes out when the kind changes or when the sum would pass MAX_RUN, the largest
    // count the reader accepts.
    if (e.kind != runKind_ || runCount_ + e.count > MAX_RUN) putRun();
    runKind_ = e.kind;
    runCount_ += e.count;
    return;
  }
  // The pending run happened before this event and must precede it in the text, or a replay would
  // serve them in the wrong order.
  putRun();
  switch (e.kind) {
    case Kind::Origin:
      text_ += "T" + realText(e.seed) + ";";
      break;
    case Kind::Clock:
      text_ += "t";
      if (e.number != 1) text_ += std::to_string(e.number);
      break;
    case Kind::Key: {
      char sum[9];
      std::snprintf(sum, sizeof sum, "%08x", static_cast<unsigned>(e.sum));
      // A key stands on a line of its own, for example "k65@1500#0000beef": code, milliseconds
      // since the key before, and the checksum padded to the eight digits the reader takes.
      text_ += "\nk" + std::to_string(e.number) + "@" + std::to_string(e.ms) + "#" + sum + "\n";
      break;
    }
    case Kind::Mark:
      text_ += "m" + std::to_string(e.ms);
      break;
    case Kind::Seed:
    case Kind::OuterSeed:
      text_ += (e.kind == Kind::Seed ? "S" : "s") + realText(e.seed) + ";";
      break;
    case Kind::Bios:
      text_ +=
          "b" + std::to_string(e.segment) + "," + std::to_string(e.offset) + "=" + std::to_string(e.number);
      break;
    case Kind::OpenInput:
      // Either an error or the contents follow the name: "I6:CONFIG+2:AB" for a file holding AB,
      // "I6:CONFIG!53" for a failed open.
      text_ +=
          "\nI" + countedText(e.name) + (e.error ? errorText(e.error) : "+" + countedText(e.data)) + "\n";
      break;
    case Kind::OpenOutput:
      // No line end follows, so the writes and the close can share the line, as in "O5:A.DATWWWZ";
      // the counted length shows where the name stops.
      text_ += "\nO" + countedText(e.name) + errorText(e.error);
      break;
    case Kind::Write:
      text_ += "W" + errorText(e.error);
      break;
    case Kind::Close:
      text_ += "Z" + errorText(e.error) + "\n";
      break;
    case Kind::HandOver:
      text_ += "\nX" + countedText(e.name) + errorText(e.error) + "\n";
      break;
    case Kind::End:
      text_ += "\nQ" + std::to_string(e.number) + "\n";
      break;
    case Kind::Start:
      // The number of options leads, then each name and value, both counted: one option speed with
      // value 3 gives "A1,5:speed=1:3".
      text_ += "A" + std::to_string(e.start.size());
      for (const auto &[option, value] : e.start)
        text_ += "," + countedText(option) + "=" + countedText(value);
      text_ += "\n";
      break;
    default:
      break;
  }
}

// ---- reading -------------------------------------------------------------------

Reader::Reader(std::string text) : text_(std::move(text)) {}

// Both throws give the start of the current token, not the spot where parsing stopped, so
// everything before that position is whole events. The flag tells text that merely ends too early
// (true) from text that is wrong (false).
void Reader::damaged(const std::string &what) const { throw Damage{tokenAt_, what, false}; }
void Reader::cutOff(const std::string &what) const { throw Damage{tokenAt_, what, true}; }

bool Reader::readHeader(Header &header, std::string &message) {
  std::size_t bodyAt = 0;
  if (!readHeaderLine(text_, header, message, bodyAt)) return false;
  pos_ = bodyAt;
  return true;
}

void Reader::expect(char ch, const char *what) {
  if (pos_ >= text_.size()) cutOff(std::string("the text ends where ") + what + " should follow");
  if (text_[pos_] != ch) damaged(std::string("'") + ch + "' expected " + what);
  ++pos_;
}

// Reads decimal digits with an optional minus; fallback is returned only when optional is set and
// no digit follows. The limit bounds the digits, not the sign, so callers that can't take a
// negative value test for it themselves.
long long Reader::number(bool optional, long long fallback, long long max) {
  bool negative = false;
  if (pos_ < text_.size() && text_[pos_] == '-') {
    negative = true;
    ++pos_;
  }
  std::size_t start = pos_;
  long long value = 0;
  while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
    value = value * 10 + (text_[pos_++] - '0');
    // Testing after every digit stops a long number before it can overflow: with a max of 255,
    // "300" passes 3 and 30 and is refused at 300.
    if (value > max) damaged("a number above " + std::to_string(max));
  }
  if (pos_ == start) {
    if (negative) damaged("a lone minus sign");
    if (optional) return fallback;
    if (pos_ >= text_.size()) cutOff("the text ends where a number should follow");
    damaged("a number expected");
  }
  return negative ? -value : value;
}

double Reader::real() {
  // A real needs the closing ';' because it may contain letters and signs, as in 1e-05, which
  // could not be told from the next token.
  std::size_t end = text_.find(';', pos_);
  if (end == std::string::npos) cutOff("the text ends inside a number");
  if (end - pos_ > 40) damaged("a number too long");
  std::string digits = text_.substr(pos_, end - pos_);
  char *stop = nullptr;
  double value = std::strtod(digits.c_str(), &stop);
  // strtod stops quietly at the first character it can't use, so the whole text must be consumed;
  // "1.5x" is refused. An empty text would pass that comparison and is tested separately.
  if (digits.empty() || stop != digits.c_str() + digits.size()) damaged("a malformed number");
  // No moment of a run, nor a seed, is infinite or no number at all.
  if (!std::isfinite(value)) damaged("a number that is not finite");
  pos_ = end + 1;
  return value;
}

std::string Reader::counted(const char *what) {
  long long length = number(false, 0, MAX_BYTES);
  expect(':', what);
  // Checked before substr, which would silently return fewer bytes when the text is too short.
  if (static_cast<std::size_t>(length) > text_.size() - pos_)
    cutOff(std::string("the text ends inside ") + what);
  std::string bytes = text_.substr(pos_, static_cast<std::size_t>(length));
  pos_ += static_cast<std::size_t>(length);
  return bytes;
}

int Reader::outcome() {
  if (pos_ < text_.size() && text_[pos_] == '!') {
    ++pos_;
    // Only the console's own numbers: the handlers look them up in a table.
    long long error = number(false, 0, 100);
    // errorText never writes "!0", so finding it means the text was altered.
    if (error == 0) damaged("error number 0");
    return static_cast<int>(error);
  }
  return 0;
}

// Skips the blanks between tokens and looks at the next letter without consuming it. The line ends
// the Writer puts around tokens therefore carry no meaning here.
char Reader::nextLetter() {
  while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r')) ++pos_;
  return pos_ < text_.size() ? text_[pos_] : '\0';
}

// Reads one event into e; false means the text ended cleanly between tokens, while an end inside a
// token throws where it is noticed.
bool Reader::next(Event &e) {
  if (nextLetter() == '\0') return false;
  // Set before anything is parsed, since damaged and cutOff report this position.
  tokenAt_ = pos_;
  e = Event{};
  e.at = pos_;
  char letter = text_[pos_++];
  switch (letter) {
    case 'T':
      e.kind = Kind::Origin;
      e.seed = real();
      break;
    case 't':
      e.kind = Kind::Clock;
      e.number = number(true, 1, 1'000'000'000);
      break;
    case '=':
    case '.':
    case 'f':
    case 'r':
      e.kind = letter == '='   ? Kind::SameClock
               : letter == '.' ? Kind::EmptyPoll
               : letter == 'f' ? Kind::Flush
                               : Kind::Random;
      e.count = number(true, 1, MAX_RUN);
      if (e.count < 1) damaged("a run of no length");
      break;
    case 'k': {
      e.kind = Kind::Key;
      e.number = number(false, 0, MAX_KEY_CODE);
      if (e.number < 0) damaged("a negative key code");
      // Refused here so that the replay never has to serve an empty key.
      if (keyOfCode(e.number).empty()) damaged("a key code that stands for no key");
      expect('@', "after a key");
      e.ms = number(false, 0, MAX_KEY_MS);
      if (e.ms < 0) damaged("a key before the one before it");
      expect('#', "after a key's time");
      if (text_.size() - pos_ < 8) cutOff("the text ends inside a screen checksum");
      std::string hex = text_.substr(pos_, 8);
      for (char c : hex) {
        // strtoul alone would also accept blanks, a sign or a 0x prefix, so each of the eight
        // characters is tested first.
        if (!std::isxdigit(static_cast<unsigned char>(c))) damaged("a malformed screen checksum");
      }
      e.sum = static_cast<std::uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
      pos_ += 8;
      break;
    }
    case 'm':
      e.kind = Kind::Mark;
      e.ms = number(false, 0, MAX_KEY_MS);
      if (e.ms < 0) damaged("a time mark before the key before it");
      break;
    case 'S':
    case 's':
      e.kind = letter == 'S' ? Kind::Seed : Kind::OuterSeed;
      e.seed = real();
      break;
    case 'b':
      e.kind = Kind::Bios;
      e.segment = static_cast<int>(number(false, 0, 65535));
      expect(',', "in a BIOS byte");
      e.offset = static_cast<int>(number(false, 0, 65535));
      expect('=', "in a BIOS byte");
      e.number = number(false, 0, 255);
      break;
    case 'I':
      e.kind = Kind::OpenInput;
      e.name = counted("a file name");
      e.error = outcome();
      if (e.error == 0) {
        expect('+', "before a file's bytes");
        e.data = counted("a file's bytes");
      }
      break;
    case 'O':
    case 'X':
      e.kind = letter == 'O' ? Kind::OpenOutput : Kind::HandOver;
      e.name = counted(letter == 'O' ? "a file name" : "a program name");
      e.error = outcome();
      break;
    case 'W':
    case 'Z':
      e.kind = letter == 'W' ? Kind::Write : Kind::Close;
      e.error = outcome();
      break;
    case 'Q':
      e.kind = Kind::End;
      e.number = number(false, 0, 255);
      break;
    case 'A': {
      e.kind = Kind::Start;
      const long long options = number(false, 0, MAX_START_OPTIONS);
      for (long long i = 0; i < options; ++i) {
        expect(',', "between a start's options");
        // The name is read in a statement of its own because the order in which call arguments are
        // evaluated is not fixed, and the name comes first in the text.
        std::string option = counted("an option");
        expect('=', "after an option");
        e.start.emplace_back(std::move(option), counted("an option's value"));
      }
      break;
    }
    default:
      damaged(std::string("unknown token '") +
              (std::isprint(static_cast<unsigned char>(letter)) ? letter : '?') + "'");
  }
  return true;
}

// Starts from sum and returns the new one, so data can be summed in pieces: passing the result for
// the first part into the call for the second equals one call over both. A size of 0 gives sum
// back unchanged, and the multiplication wraps at 32 bits by the rules of unsigned arithmetic.
std::uint32_t checksum(const void *bytes, std::size_t size, std::uint32_t sum) {
  const auto *p = static_cast<const unsigned char *>(bytes);
  for (std::size_t i = 0; i < size; ++i) {
    sum ^= p[i];
    sum *= 16777619u;
  }
  return sum;
}

}  // namespace console::journal
