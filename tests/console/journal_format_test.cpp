// The recording's text form: every kind of input reads back as written,
// runs are joined and split, and a damaged or cut-off text is told apart.
#include "console/journal/journal_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"

using namespace console::journal;

namespace {

// Puts a valid header line before the body, because the reader must take the header before it can
// give events, then collects events until next returns false. A damaged body makes next throw
// Damage. Nothing here catches it, so the exception fails the calling test.
std::vector<Event> readAll(const std::string &body) {
  Reader reader(headerLine({FORMAT_VERSION, "twfgame", "1"}) + body);
  Header header;
  std::string message;
  EXPECT_TRUE(reader.readHeader(header, message)) << message;
  std::vector<Event> events;
  // The same Event goes into each call, so the round-trip test also notices a field left over from
  // the event before: the seed that follows the key must read back with the default ms, not with
  // 1234567.
  Event e;
  while (reader.next(e)) events.push_back(e);
  return events;
}

Event event(Kind kind) {
  Event e;
  e.kind = kind;
  return e;
}

TEST(JournalFormat, EveryKindReadsBackAsWritten) {
  std::vector<Event> written;
  Event start = event(Kind::Start);
  start.start = {{"--level", "/a dir/l,=1:.pic"},
                 {"", std::string("x\0\n", 3)}};  // bytes that look like its own
  written.push_back(start);
  written.push_back(event(Kind::Start));  // a start with nothing given
  Event origin = event(Kind::Origin);
  origin.seed = 86399.94505494505;
  written.push_back(origin);
  for (long long delta : {1LL, 681982LL, -1572479LL}) {
    Event clock = event(Kind::Clock);
    clock.number = delta;
    written.push_back(clock);
  }
  Event key = event(Kind::Key);
  key.number = 256 + 77;
  key.ms = 1234567;
  key.sum = 0x00ab00cd;
  written.push_back(key);
  Event seed = event(Kind::Seed);
  seed.seed = 43200.054945054945;  // not a short decimal: must round-trip exactly
  written.push_back(seed);
  Event mark = event(Kind::Mark);
  mark.ms = 1500;
  written.push_back(mark);
  Event outer = event(Kind::OuterSeed);
  outer.seed = 7;
  written.push_back(outer);
  Event bios = event(Kind::Bios);
  bios.segment = 64;
  bios.offset = 16;
  bios.number = 48;
  written.push_back(bios);
  Event file = event(Kind::OpenInput);
  file.name = "dir/level1.pic";
  file.data = std::string("\x05\r\n\0 ;!+:Q0\n", 12);  // bytes that look like tokens
  written.push_back(file);
  Event missing = event(Kind::OpenInput);
  missing.name = "level9.pic";
  missing.error = 53;
  written.push_back(missing);
  Event output = event(Kind::OpenOutput);
  output.name = "high";
  written.push_back(output);
  Event write = event(Kind::Write);
  write.error = 61;
  written.push_back(write);
  written.push_back(event(Kind::Close));
  Event hand = event(Kind::HandOver);
  hand.name = "twfmake.exe";
  written.push_back(hand);
  Event end = event(Kind::End);
  end.number = 1;
  written.push_back(end);

  Writer writer;
  for (const Event &e : written) writer.add(e);
  writer.settle();
  std::vector<Event> read = readAll(writer.text());
  ASSERT_EQ(read.size(), written.size()) << writer.text();
  for (std::size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(kindName(written[i].kind));
    EXPECT_EQ(read[i].kind, written[i].kind);
    EXPECT_EQ(read[i].number, written[i].number);
    EXPECT_EQ(read[i].ms, written[i].ms);
    EXPECT_EQ(read[i].sum, written[i].sum);
    EXPECT_EQ(read[i].seed, written[i].seed);
    EXPECT_EQ(read[i].segment, written[i].segment);
    EXPECT_EQ(read[i].offset, written[i].offset);
    EXPECT_EQ(read[i].name, written[i].name);
    EXPECT_EQ(read[i].data, written[i].data);
    EXPECT_EQ(read[i].error, written[i].error);
    EXPECT_EQ(read[i].start, written[i].start);
  }
}

// Neighbours of one kind merge into one token with a count after it, and a run of one has no
// count. Three clocks give "=3", two polls ".2", the lone clock "=". The full run gives "." with
// MAX_RUN, and the poll after it has no room there and starts a new ".".
TEST(JournalFormat, RunsOfOneKindAreCountedAndSplitAtTheLimit) {
  Writer writer;
  for (int i = 0; i < 3; ++i) writer.add(event(Kind::SameClock));
  for (int i = 0; i < 2; ++i) writer.add(event(Kind::EmptyPoll));
  writer.add(event(Kind::SameClock));
  Event longRun = event(Kind::EmptyPoll);
  // One added event may stand for a whole run; this one fills the run to its limit.
  longRun.count = MAX_RUN;
  writer.add(longRun);
  writer.add(event(Kind::EmptyPoll));
  writer.settle();
  EXPECT_EQ(writer.text(), "=3.2=." + std::to_string(MAX_RUN) + ".");
  std::vector<Event> read = readAll(writer.text());
  // One event comes back for each run, not for each repeat: the seven ordinary adds and the full
  // run make five.
  ASSERT_EQ(read.size(), 5u);
  EXPECT_EQ(read[0].count, 3);
  EXPECT_EQ(read[3].count, MAX_RUN);
  EXPECT_EQ(read[4].count, 1);
}

// Keys and pointer events go through their codes and back unchanged.
TEST(JournalFormat, KeyCodesStandForTheirKeys) {
  using console::MouseAction;
  const std::pair<std::string, long long> cases[] = {
      {"a", 97},
      {console::extendedKey(72), 328},
      {std::string(1, '\x1a'), 26},
      {console::mouseKey(MouseAction::Press, 9, 10), 10910},
      {console::mouseKey(MouseAction::WheelDown, 25, 80), 62580},
  };
  for (const auto &[key, code] : cases) {
    EXPECT_EQ(codeOfKey(key), code);
    EXPECT_EQ(keyOfCode(code), key);
  }
}

TEST(JournalFormat, DamageIsFoundWhereItIsAndCutOffTextsAreToldApart) {
  struct Case {
    std::string body;
    std::size_t at;
    bool cutOff;
  };
  const std::vector<Case> cases = {
      {"t=?", 2, false},                              // unknown token
      {"t.0", 1, false},                              // a run of nothing
      {"." + std::to_string(MAX_RUN + 1), 0, false},  // a run too long to replay
      {"k27@5#12zz5678", 0, false},                   // bad checksum
      {"k27@5#1234", 0, true},                        // cut inside the checksum
      {"k512@5#12345678", 0, false},                  // neither a key nor a pointer event
      {"k10981@5#12345678", 0, false},                // a pointer event beyond column 80
      {"k72601@5#12345678", 0, false},                // no such pointer action
      {"I4:high+10:abc", 0, true},                    // cut inside a file
      {"I4:hi", 0, true},                             // cut inside a name
      {"O4:high!0", 0, false},                        // error 0 is no error
      {"O4:high!101", 0, false},                      // not a console error
      {"S12.5", 0, true},                             // seed without its end
      {"Sabc;", 0, false},
      // Times and seeds are finite: none of these is a moment of a run.
      {"T-inf;", 0, false},
      {"Tinf;", 0, false},
      {"Tnan;", 0, false},
      {"T1e999;", 0, false},
      {"t S-infinity;", 2, false},
      {"s-nan;", 0, false},
      {"b64,16", 0, true},
      {"t.m", 2, true},  // a time mark without its time
      {"m-5", 0, false},
      {"A9", 0, false},  // more options than a start holds
      {"A1,7:--level", 0, true},
      {"A1;", 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.body);
    Reader reader(headerLine({FORMAT_VERSION, "twfgame", "1"}) + c.body);
    Header header;
    std::string message;
    ASSERT_TRUE(reader.readHeader(header, message));
    const std::size_t bodyStart = reader.position();
    try {
      Event e;
      while (reader.next(e)) {
      }
      ADD_FAILURE() << "read to the end";
    } catch (const Damage &damage) {
      EXPECT_EQ(damage.at - bodyStart, c.at) << damage.what;
      EXPECT_EQ(damage.cutOff, c.cutOff) << damage.what;
      EXPECT_FALSE(damage.what.empty());
    }
  }
}

TEST(JournalFormat, HeadersOfOtherFormatsAndOtherFilesAreRefused) {
  struct Case {
    std::string text;
    std::string message;
  };
  // Two hundred spaces before the newline get the same answer as no newline at all, so the first
  // line has a length limit. The last text is split after \x9b because a hex escape takes in all
  // the hex digits that follow it, here the 31.
  const std::vector<Case> cases = {
      {"TWFJ 2 twfgame 2.0\nt", "format 2"},
      {"TWFJ x\n", "not a Tarnwickfell recording"},
      {"\x05\r\n" + std::string(79, ' '), "not a Tarnwickfell recording"},
      {"", "not a Tarnwickfell recording"},
      {"TWFJ 1 twfgame 1.0.0", "ends inside its first line"},
      // Too large for an int: shown as written, not wrapped round.
      {"TWFJ 99999999999999999999 twfgame 1\nQ0", "format 99999999999999999999 (by twfgame 1)"},
      {"TWFJ -1 twfgame 1\n", "not a Tarnwickfell recording"},
      {"TWFJ 1x twfgame 1\n", "not a Tarnwickfell recording"},
      {"TWFJ 1 twfgame 1" + std::string(200, ' ') + "\n", "ends inside its first line"},
      // Names from the file come out escaped.
      {"TWFJ 7 tw\x1b[2Jfg \x9b"
       "31m\n",
       "(by tw\\x1b[2Jfg \\x9b31m)"},
  };
  for (const Case &c : cases) {
    // The raw text may hold terminal escapes, so it is made printable before it goes into the test
    // output.
    SCOPED_TRACE(printable(c.text));
    Reader reader(c.text);
    Header header;
    std::string message;
    EXPECT_FALSE(reader.readHeader(header, message));
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

TEST(JournalFormat, PrintableTextEscapesAllButPrintableAscii) {
  // The escaping works byte by byte, so the two-byte UTF-8 letter gives two escapes. The title
  // text is split because the b after \x07 would count as one more hex digit.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"level1.pic", "level1.pic"},
      {"a\x1b]0;title\x07"
       "b",
       "a\\x1b]0;title\\x07b"},
      {"line\nend\r", "line\\x0aend\\x0d"},
      {"back\\slash", "back\\x5cslash"},  // else "\\x1b" in a name would pass for an escape
      {"\xc3\xa9\x7f", "\\xc3\\xa9\\x7f"},
      {std::string("\0", 1), "\\x00"},
  };
  for (const auto &[text, shown] : cases) EXPECT_EQ(printable(text), shown);
}

}  // namespace
