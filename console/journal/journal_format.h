// The text form of a journal of console inputs: a header line, then tokens
// of one letter and their arguments, spaces and line ends between them
// ignored. Runs of clock readings equal to the previous one, empty key
// polls, flushes and random draws are stored as counts.
//
//   TWFJ 1 twfgame 1.1            format, program, program version
//   T43200;                       raw console time when the journal began
//   t t3 t-2                      clock reading: steps from the previous one
//                                 (no number: one step; the first from 0)
//   =5  .120  f2  r3              5 equal readings, 120 empty polls,
//                                 2 flushes, 3 random draws (no number: 1)
//   m1500                         the time went on during long runs: ms
//                                 since the previous key (no input)
//   k27@1500#1a2b3c4d             key (byte, or 256 + scan code, or for a
//                                 pointer event 10000 * action + 100 * row
//                                 + column), ms since the previous key,
//                                 checksum of the screen
//   S43200.0549;  s1;             seed given by the program, seed set from
//                                 outside it (a test harness)
//   b64,16=32                     BIOS byte
//   I4:high+12:<bytes>  I5:delay!53   file read whole, or its error
//   O4:high  W  W!61  Z  Z!61     output opened, record written, closed
//   X7:twfmake  X7:twfmake!53     hand-over to another program
//   Q0                            the run ended with this exit status
//   A1,7:--level=10:/x/a.pic      what the run was started with that
//                                 changes what it does: options and their
//                                 values ("" names the file after them);
//                                 first after the header, when written
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace console::journal {

inline constexpr int FORMAT_VERSION = 1;
inline constexpr const char *MAGIC = "TWFJ";
// Longest run stored in one token; a reader refuses longer ones, so that a
// damaged count cannot keep a replay busy for ever.
inline constexpr long long MAX_RUN = 10'000'000;
// Longest file or name stored.
inline constexpr long long MAX_BYTES = 16 * 1024 * 1024;
// Longest time between two keys stored.
inline constexpr long long MAX_KEY_MS = 1'000'000'000'000;
// Most options a run's start holds.
inline constexpr long long MAX_START_OPTIONS = 8;
// Longest first line; a longer one is no recording's.
inline constexpr std::size_t MAX_HEADER_BYTES = 128;
// Key codes: below 512 a key, from MOUSE_CODE_BASE on a pointer event.
inline constexpr long long MOUSE_CODE_BASE = 10000;
inline constexpr long long MAX_KEY_CODE = 7 * MOUSE_CODE_BASE - 1;
// The key string of a code; "" for a code that stands for none.
std::string keyOfCode(long long code);
long long codeOfKey(const std::string &key);

enum class Kind {
  Origin,
  Clock,
  SameClock,
  EmptyPoll,
  Key,
  Flush,
  Random,
  Mark,
  Seed,
  OuterSeed,
  Bios,
  OpenInput,
  OpenOutput,
  Write,
  Close,
  HandOver,
  End,
  Start
};

// A run's start: options and their values, "" naming the file given after
// the options.
using RunStart = std::vector<std::pair<std::string, std::string>>;

// Whether a kind is stored as runs with a count.
bool countable(Kind kind);

// What a kind is called in messages ("a key", "a clock reading").
const char *kindName(Kind kind);

struct Event {
  Kind kind = Kind::End;
  long long count = 1;    // runs
  long long number = 0;   // clock delta, key code, exit status, BIOS value
  long long ms = 0;       // key, mark: ms since the previous key
  std::uint32_t sum = 0;  // key: screen checksum
  double seed = 0;        // seeds, origin
  int segment = 0;        // BIOS
  int offset = 0;         // BIOS
  std::string name;       // files, hand-over
  std::string data;       // file read
  int error = 0;          // 0: the operation succeeded
  std::size_t at = 0;     // byte offset of the token
  RunStart start;         // the run's start
};

struct Header {
  int format = 0;
  std::string program;
  std::string version;
};

// "TWFJ 1 twfgame 1.1\n"
std::string headerLine(const Header &header);
// Reads and checks the header at the start of text; false with a message
// when the text is no recording or one of another format. bodyAt: where
// the events begin.
bool readHeaderLine(const std::string &text, Header &header, std::string &message, std::size_t &bodyAt);

// Text from a file, fit to print on a terminal: bytes outside printable
// ASCII, and the backslash, as \xHH.
std::string printable(const std::string &text);

// Appends events to text, joining runs of the same countable kind.
class Writer {
 public:
  void add(const Event &event);
  // Ends a pending run so that what is in text is complete.
  void settle();
  std::string &text() { return text_; }

 private:
  void putRun();
  std::string text_;
  Kind runKind_ = Kind::End;
  long long runCount_ = 0;
};

struct Damage {
  std::size_t at;
  std::string what;
  bool cutOff;  // the text ended inside a token
};

// Reads events one at a time from the text after the header.
class Reader {
 public:
  explicit Reader(std::string text);
  // Reads and checks the header; false with a message when the text is no
  // journal or of another format.
  bool readHeader(Header &header, std::string &message);
  // The next event; false at the end of the text. Throws Damage.
  bool next(Event &event);
  // The letter of the next token, '\0' at the end of the text.
  char nextLetter();
  std::size_t position() const { return pos_; }
  std::size_t size() const { return text_.size(); }

 private:
  [[noreturn]] void damaged(const std::string &what) const;
  [[noreturn]] void cutOff(const std::string &what) const;
  long long number(bool optional, long long fallback, long long max);
  double real();
  std::string counted(const char *what);
  int outcome();
  void expect(char ch, const char *what);
  std::string text_;
  std::size_t pos_ = 0;
  std::size_t tokenAt_ = 0;
};

// FNV-1a over bytes, for the screen checksums.
std::uint32_t checksum(const void *bytes, std::size_t size, std::uint32_t sum = 2166136261u);

}  // namespace console::journal
