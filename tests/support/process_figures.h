// Figures of the test process itself, for soak tests that must show no
// growth over a long run.
#pragma once

namespace twf::test {

// Resident memory of this process in bytes (0 when it cannot be read).
long residentBytes();

// AddressSanitizer's quarantine makes resident memory grow on its own, so a
// growth check means nothing under it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool UNDER_ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool UNDER_ADDRESS_SANITIZER = true;
#else
inline constexpr bool UNDER_ADDRESS_SANITIZER = false;
#endif
#else
inline constexpr bool UNDER_ADDRESS_SANITIZER = false;
#endif

}  // namespace twf::test
