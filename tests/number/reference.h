// Exact references for the number texts and the conversion of typed numbers,
// built on GMP and MPFR only (never on the console layer's own arithmetic).
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "console/numeric/number_parse.h"
#include "console/numeric/real.h"

namespace number_reference {

// The printed form of the Real with these bits, computed literally by the
// steps of the printing rule: |x| as an exact fraction, k by search, N by
// exact division, then string operations on the digits of N.
std::string number_text(std::uint32_t bits);

// The same text with |x| rounded once to 7 significant digits (halves up)
// instead of the two roundings.  The two differ for about one Real in twenty.
std::string number_text_one_rounding(std::uint32_t bits);

// The Real nearest to the decimal value `text` (an MPFR decimal string: sign,
// digits with an optional point, optional e and exponent), with the Real's
// range rules: Overflow when the rounded magnitude reaches 2^127, 0 when the
// exact value lies below 2^-128.  `scale_overflow` marks a text whose digits
// are all zero but whose scale is above 10^38.
console::ParsedLine conversion(const std::string& text, bool scale_overflow = false);

// The Real nearest to a decimal ("123.456", "1E+38") or a fraction ("1/3").
console::Real nearest_real(const std::string& value);

// A random nonzero Real, uniform over the bit patterns (every exponent alike).
console::Real random_real(std::mt19937_64& rng);

// "number 0x3F800000 (-1.5)" style description for failure messages.
std::string describe(console::ParsedLine p);

}  // namespace number_reference
