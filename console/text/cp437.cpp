// Code page 437 and its Unicode forms. The table is constant-initialised, so
// other files may build constants from cp437() during static initialisation.
#include <array>
#include <string>

#include "console/console.h"

namespace console {
namespace {

// Indexed by the byte, so the order of the entries is the mapping. Bytes 0 and 32 are both a
// space, and bytes 1 to 31 are glyphs, not control codes. Each entry lies below 0x10000, so
// appendUtf8 can write it in at most three bytes.
constexpr std::array<char32_t, 256> CP437 = {
    U' ',   0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640,
    0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193,
    0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, U' ',   U'!',   U'"',   U'#',   U'$',   U'%',   U'&',
    U'\'',  U'(',   U')',   U'*',   U'+',   U',',   U'-',   U'.',   U'/',   U'0',   U'1',   U'2',   U'3',
    U'4',   U'5',   U'6',   U'7',   U'8',   U'9',   U':',   U';',   U'<',   U'=',   U'>',   U'?',   U'@',
    U'A',   U'B',   U'C',   U'D',   U'E',   U'F',   U'G',   U'H',   U'I',   U'J',   U'K',   U'L',   U'M',
    U'N',   U'O',   U'P',   U'Q',   U'R',   U'S',   U'T',   U'U',   U'V',   U'W',   U'X',   U'Y',   U'Z',
    U'[',   U'\\',  U']',   U'^',   U'_',   U'`',   U'a',   U'b',   U'c',   U'd',   U'e',   U'f',   U'g',
    U'h',   U'i',   U'j',   U'k',   U'l',   U'm',   U'n',   U'o',   U'p',   U'q',   U'r',   U's',   U't',
    U'u',   U'v',   U'w',   U'x',   U'y',   U'z',   U'{',   U'|',   U'}',   U'~',   0x2302, 0x00C7, 0x00FC,
    0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF,
    0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C,
    0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584,
    0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398,
    0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

// The eight-bit parameter cannot exceed 255, so the lookup needs no range check.
char32_t unicodeOfCp437(std::uint8_t code) { return CP437[code]; }

// Appends c in one, two or three bytes by its size; from 0x10000 up nothing is appended. 0x2588
// becomes E2 96 88: its top four bits, then two groups of six.
void appendUtf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Shows each byte as its glyph, so this does not undo cp437() for control codes: byte 10 comes out
// as 0x25D9, not as a line feed.
std::string utf8FromCp437(const std::string &cp437Text) {
  std::string out;
  out.reserve(cp437Text.size() * 2);
  // char may be signed; without the cast a byte such as 0x82 could index below the table.
  for (char ch : cp437Text) appendUtf8(out, CP437[static_cast<std::uint8_t>(ch)]);
  return out;
}

// ASCII (control codes included) maps to itself; other code points to the
// code page 437 byte that shows them, '?' when there is none.
std::string cp437(const std::string &utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    char32_t c = 0;
    std::size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      // For C3 A9 this is 3 << 6 | 0x29, or 0xE9.
      c = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((b & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
      c = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
          (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
      len = 3;
    } else {
      // A stray continuation byte, the lead of a four-byte form or a sequence cut off by the end
      // of the text. Only this byte is skipped, so a four-byte character yields four question
      // marks.
      c = U'?';
    }
    i += len;
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    char mapped = '?';
    // c is at least 0x80 here, so the ASCII entries at 32 to 126 cannot match and are skipped.
    // 0xE9 is found at 130.
    for (int code = 1; code < 256; ++code) {
      if (code >= 32 && code < 127) continue;
      if (CP437[static_cast<std::size_t>(code)] == c) {
        mapped = static_cast<char>(code);
        break;
      }
    }
    out += mapped;
  }
  return out;
}

}  // namespace console
