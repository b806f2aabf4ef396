// The PC colours as the window shows them (0xRRGGBB), for the window tests.
#pragma once

#include <cstdint>

namespace twf::test {

constexpr std::uint32_t BLACK = 0x000000;
constexpr std::uint32_t BLUE = 0x0000AA;
constexpr std::uint32_t GREEN = 0x00AA00;
constexpr std::uint32_t CYAN = 0x00AAAA;
constexpr std::uint32_t RED = 0xAA0000;
constexpr std::uint32_t BROWN = 0xAA5500;
constexpr std::uint32_t LIGHT_GREY = 0xAAAAAA;
constexpr std::uint32_t WHITE = 0xFFFFFF;
constexpr std::uint32_t YELLOW = 0xFFFF55;

}  // namespace twf::test
