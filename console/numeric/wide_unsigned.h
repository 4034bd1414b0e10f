// A fixed-width unsigned integer of up to 1024 bits, for the exact decimal
// scaling in the number texts and the conversion of typed numbers.  Only the
// few operations those two need: multiplication and division by a 32-bit
// number, shifts, and bit tests.  No heap, no exceptions; exceeding the width
// is a fault of the caller and stops the program.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

namespace console {

struct WideUnsigned {
  static constexpr int capacity = 32;          // 32-bit limbs
  std::array<std::uint32_t, capacity> limb{};  // least significant first
  int size = 0;                                // limbs in use; limb[size - 1] != 0
};

inline void wide_trim(WideUnsigned& x) {
  while (x.size > 0 && x.limb[x.size - 1] == 0) --x.size;
}

inline WideUnsigned wide_from(std::uint64_t v) {
  WideUnsigned x;
  x.limb[0] = static_cast<std::uint32_t>(v);
  x.limb[1] = static_cast<std::uint32_t>(v >> 32);
  x.size = 2;
  wide_trim(x);
  return x;
}

// x = x * factor + addend.
inline void wide_multiply_add(WideUnsigned& x, std::uint32_t factor, std::uint32_t addend = 0) {
  std::uint64_t carry = addend;
  for (int i = 0; i < x.size; ++i) {
    const std::uint64_t t = std::uint64_t{x.limb[i]} * factor + carry;
    x.limb[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  if (carry != 0) {
    if (x.size == WideUnsigned::capacity) std::abort();
    x.limb[x.size++] = static_cast<std::uint32_t>(carry);
  }
  wide_trim(x);
}

// x = floor(x / divisor); gives the remainder.  divisor > 0.
inline std::uint32_t wide_divide(WideUnsigned& x, std::uint32_t divisor) {
  std::uint64_t rest = 0;
  for (int i = x.size - 1; i >= 0; --i) {
    const std::uint64_t t = (rest << 32) | x.limb[i];
    x.limb[i] = static_cast<std::uint32_t>(t / divisor);
    rest = t % divisor;
  }
  wide_trim(x);
  return static_cast<std::uint32_t>(rest);
}

// Number of significant bits (0 for zero).
inline int wide_bit_length(const WideUnsigned& x) {
  if (x.size == 0) return 0;
  std::uint32_t top = x.limb[x.size - 1];
  int bits = 0;
  while (top != 0) {
    top >>= 1;
    ++bits;
  }
  return (x.size - 1) * 32 + bits;
}

inline bool wide_bit(const WideUnsigned& x, int i) {
  const int l = i / 32;
  return l < x.size && ((x.limb[l] >> (i % 32)) & 1u) != 0;
}

// Whether any of the bits 0 .. count-1 is set.
inline bool wide_any_below(const WideUnsigned& x, int count) {
  const int whole = count / 32;
  for (int i = 0; i < whole && i < x.size; ++i) {
    if (x.limb[i] != 0) return true;
  }
  const int part = count % 32;
  return part != 0 && whole < x.size && (x.limb[whole] & ((1u << part) - 1u)) != 0;
}

inline void wide_shift_left(WideUnsigned& x, int count) {
  if (x.size == 0 || count == 0) return;
  const int limbs = count / 32;
  const int bits = count % 32;
  if (wide_bit_length(x) + count > WideUnsigned::capacity * 32) std::abort();
  const int new_size =
      x.size + limbs + 1 <= WideUnsigned::capacity ? x.size + limbs + 1 : WideUnsigned::capacity;
  for (int i = new_size - 1; i >= 0; --i) {
    const int src = i - limbs;
    std::uint32_t v = 0;
    if (src >= 0 && src < x.size) v = x.limb[src] << bits;
    if (bits != 0 && src - 1 >= 0 && src - 1 < x.size) v |= x.limb[src - 1] >> (32 - bits);
    x.limb[i] = v;
  }
  x.size = new_size;
  wide_trim(x);
}

// x = floor(x / 2^count).
inline void wide_shift_right(WideUnsigned& x, int count) {
  const int limbs = count / 32;
  const int bits = count % 32;
  if (limbs >= x.size) {
    x.size = 0;
    return;
  }
  const int new_size = x.size - limbs;
  for (int i = 0; i < new_size; ++i) {
    std::uint32_t v = x.limb[i + limbs] >> bits;
    if (bits != 0 && i + limbs + 1 < x.size) v |= x.limb[i + limbs + 1] << (32 - bits);
    x.limb[i] = v;
  }
  for (int i = new_size; i < x.size; ++i) x.limb[i] = 0;
  x.size = new_size;
  wide_trim(x);
}

// x = x * 10^count.
inline void wide_multiply_power_of_ten(WideUnsigned& x, int count) {
  for (; count >= 9; count -= 9) wide_multiply_add(x, 1000000000u);
  std::uint32_t rest = 1;
  for (; count > 0; --count) rest *= 10;
  wide_multiply_add(x, rest);
}

// x = floor(x / 10^count); gives whether the division left a remainder.
// Dividing step by step is exact: floor(floor(a / b) / c) = floor(a / (b c)).
inline bool wide_divide_power_of_ten(WideUnsigned& x, int count) {
  bool remainder = false;
  for (; count >= 9; count -= 9) remainder |= wide_divide(x, 1000000000u) != 0;
  std::uint32_t rest = 1;
  for (; count > 0; --count) rest *= 10;
  if (rest != 1) remainder |= wide_divide(x, rest) != 0;
  return remainder;
}

// The low 64 bits.
inline std::uint64_t wide_low64(const WideUnsigned& x) {
  std::uint64_t v = 0;
  if (x.size > 0) v = x.limb[0];
  if (x.size > 1) v |= std::uint64_t{x.limb[1]} << 32;
  return v;
}

}  // namespace console
