// The tile legend as code page 437 characters.
#pragma once

#include <string>

#include "console/console.h"

namespace twf {

inline constexpr char SPACE = ' ';
// Codes from 0x80 up are negative where char is signed, '\xFE' being -2, so compare them with a
// char, not an int such as 0xFE.
inline constexpr char PLAN = '\xFE';        // ■
inline constexpr char ROPE = '\xC4';        // ─ (rope or ladder rung)
inline constexpr char RAIL_LEFT = '\xC3';   // ├
inline constexpr char RAIL_RIGHT = '\xB4';  // ┤
inline constexpr char VINE_LEFT = '\xDD';   // ▌
inline constexpr char VINE_RIGHT = '\xDE';  // ▐
inline constexpr char WALL_H = '\xCD';      // ═
inline constexpr char WALL_V = '\xBA';      // ║
inline constexpr char CORNER_TR = '\xBB';   // ╗
inline constexpr char CORNER_BR = '\xBC';   // ╝
inline constexpr char CORNER_BL = '\xC8';   // ╚
inline constexpr char CORNER_TL = '\xC9';   // ╔
inline constexpr char PLAYER = '#';
inline constexpr char ENEMY = '*';
inline constexpr char FLOOR_SHADE = '\xB1';  // ▒
inline constexpr char FULL_BLOCK = '\xDB';   // █
inline constexpr char LOWER_HALF_BLOCK = '\xDC';  // ▄
// Repeats the bytes of the WALL_ and CORNER_ constants above; a new wall shape must be added here
// too, or isWall misses it.
inline const std::string WALL_CHARS = "\xCD\xBA\xBB\xBC\xC8\xC9";  // ═║╗╝╚╔

// VINE_LEFT is not in the list and gives false; '\xBA' is found at index 1 and gives true.
inline bool isWall(char c) { return c != '\0' && WALL_CHARS.find(c) != std::string::npos; }

}  // namespace twf
