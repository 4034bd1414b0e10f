// The code page 437 codes of the glyphs the programs' screens use, by name.
#pragma once

#include <cstdint>

namespace console::glyphs {

inline constexpr std::uint8_t bar = 179;          // │
inline constexpr std::uint8_t single_rule = 196;  // ─
inline constexpr std::uint8_t double_rule = 205;  // ═
inline constexpr std::uint8_t sigma = 228;        // Σ
inline constexpr std::uint8_t small_sigma = 229;  // σ
inline constexpr std::uint8_t mu = 230;           // µ
inline constexpr std::uint8_t squared = 253;      // ²

}  // namespace console::glyphs
