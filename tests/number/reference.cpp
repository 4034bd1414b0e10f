#include "tests/number/reference.h"

#include <gmp.h>
#include <mpfr.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace number_reference {
namespace {

// For each biased exponent E the smallest k with 10^k >= 2^(153 - E), found by
// search on exact rationals, and 10^|k|.
struct ScaleTable {
  std::array<int, 256> k{};
  std::array<mpz_t, 256> ten_power{};

  ScaleTable() {
    mpq_t two_power, ten;
    mpq_init(two_power);
    mpq_init(ten);
    for (int e = 1; e <= 255; ++e) {
      const int t = 153 - e;
      // 2^t as a fraction.
      mpz_set_ui(mpq_numref(two_power), 1);
      mpz_set_ui(mpq_denref(two_power), 1);
      if (t >= 0) {
        mpz_mul_2exp(mpq_numref(two_power), mpq_numref(two_power), static_cast<unsigned>(t));
      } else {
        mpz_mul_2exp(mpq_denref(two_power), mpq_denref(two_power), static_cast<unsigned>(-t));
      }
      int kk = -60;
      for (;; ++kk) {
        mpz_set_ui(mpq_numref(ten), 1);
        mpz_set_ui(mpq_denref(ten), 1);
        if (kk >= 0) {
          mpz_ui_pow_ui(mpq_numref(ten), 10, static_cast<unsigned>(kk));
        } else {
          mpz_ui_pow_ui(mpq_denref(ten), 10, static_cast<unsigned>(-kk));
        }
        if (mpq_cmp(ten, two_power) >= 0) break;
      }
      k[static_cast<std::size_t>(e)] = kk;
      mpz_init(ten_power[static_cast<std::size_t>(e)]);
      mpz_ui_pow_ui(ten_power[static_cast<std::size_t>(e)], 10,
                    static_cast<unsigned>(kk < 0 ? -kk : kk));
    }
    mpq_clear(two_power);
    mpq_clear(ten);
  }
};

const ScaleTable& scale_table() {
  static const ScaleTable table;
  return table;
}

// The decimal string s plus one unit in its last place; "9999999" + 1 gives
// "10000000".
std::string plus_one(std::string s) {
  for (std::size_t i = s.size(); i-- > 0;) {
    if (s[i] != '9') {
      ++s[i];
      return s;
    }
    s[i] = '0';
  }
  s.insert(s.begin(), '1');
  return s;
}

// The Real with the value of x: a nonzero 24-bit MPFR number with its
// exponent in -127 .. 127.
console::Real real_of(const mpfr_t x) {
  const long e = mpfr_get_exp(x);
  mpfr_t significand;
  mpfr_init2(significand, 24);
  mpfr_abs(significand, x, MPFR_RNDN);
  mpfr_mul_2si(significand, significand, 24 - e, MPFR_RNDN);  // exact: in [2^23, 2^24)
  const auto s = static_cast<std::uint32_t>(mpfr_get_ui(significand, MPFR_RNDN));
  mpfr_clear(significand);
  const std::uint32_t sign = mpfr_signbit(x) ? 0x80000000u : 0u;
  return console::Real::from_bits(sign | (static_cast<std::uint32_t>(e + 128) << 23) |
                                  (s & 0x7FFFFFu));
}

// The decimal digits of v.
std::string decimal(const mpz_t v) {
  char* digits = mpz_get_str(nullptr, 10, v);
  std::string s = digits;
  void (*release)(void*, std::size_t);
  mp_get_memory_functions(nullptr, nullptr, &release);
  release(digits, s.size() + 1);
  return s;
}

// num / den rounded to a whole number, halves to the even one or up.
std::string rounded_quotient(const mpz_t num, const mpz_t den, bool halves_to_even) {
  mpz_t q, r;
  mpz_init(q);
  mpz_init(r);
  mpz_fdiv_qr(q, r, num, den);
  mpz_mul_2exp(r, r, 1);
  const int c = mpz_cmp(r, den);
  if (c > 0 || (c == 0 && (!halves_to_even || mpz_odd_p(q)))) mpz_add_ui(q, q, 1);
  std::string digits = decimal(q);
  mpz_clear(q);
  mpz_clear(r);
  return digits;
}

// |x| 10^k as the fraction num / den, with k the smallest integer for which
// 10^k >= 2^(153 - E); num and den are initialised here.
int scaled_fraction(std::uint32_t bits, mpz_t num, mpz_t den) {
  const int e_biased = static_cast<int>((bits >> 23) & 0xFF);
  const ScaleTable& table = scale_table();
  const int k = table.k[static_cast<std::size_t>(e_biased)];
  const int e = e_biased - 152;  // |x| = s 2^(E - 152)
  mpz_init_set_ui(num, (bits & 0x7FFFFFu) | 0x800000u);
  mpz_init_set_ui(den, 1);
  if (e >= 0) {
    mpz_mul_2exp(num, num, static_cast<unsigned>(e));
  } else {
    mpz_mul_2exp(den, den, static_cast<unsigned>(-e));
  }
  if (k >= 0) {
    mpz_mul(num, num, table.ten_power[static_cast<std::size_t>(e_biased)]);
  } else {
    mpz_mul(den, den, table.ten_power[static_cast<std::size_t>(e_biased)]);
  }
  return k;
}

// The text of D 10^p from the 7-digit string D: trailing zeros removed, then
// the plain form or the exponent form.
std::string formatted(bool negative, std::string d, int p) {
  while (d.size() > 1 && d.back() == '0') {
    d.pop_back();
    ++p;
  }
  const int cd = static_cast<int>(d.size());

  std::string text = negative ? "-" : " ";
  if (p >= -7 && p + cd <= 7) {
    const int i = p + cd;
    if (i <= 0) {
      text += '.';
      text.append(static_cast<std::size_t>(-i), '0');
      text += d;
    } else if (i >= cd) {
      text += d + std::string(static_cast<std::size_t>(p), '0');
    } else {
      text += d.substr(0, static_cast<std::size_t>(i));
      text += '.';
      text += d.substr(static_cast<std::size_t>(i));
    }
    return text;
  }
  const int qexp = p + cd - 1;
  text += d.substr(0, 1);
  if (cd > 1) {
    text += '.';
    text += d.substr(1);
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", qexp < 0 ? '-' : '+', std::abs(qexp));
  return text + exponent;
}

}  // namespace

std::string number_text(std::uint32_t bits) {
  if (((bits >> 23) & 0xFF) == 0) return " 0";
  mpz_t num, den;
  const int k = scaled_fraction(bits, num, den);
  // N: the nearest whole number, halves to the even one.
  const std::string n = rounded_quotient(num, den, true);
  mpz_clear(num);
  mpz_clear(den);
  if (n.size() != 8 && n.size() != 9) throw std::logic_error("N has neither 8 nor 9 digits");

  // Seven digits: keep the first 7, the first dropped digit decides.
  int p = -k + static_cast<int>(n.size()) - 7;
  std::string d = n.substr(0, 7);
  if (n[7] >= '5') {
    d = plus_one(d);
    if (d.size() == 8) {
      d = "1000000";
      ++p;
    }
  }
  return formatted((bits >> 31) != 0, d, p);
}

std::string number_text_one_rounding(std::uint32_t bits) {
  if (((bits >> 23) & 0xFF) == 0) return " 0";
  mpz_t num, den, whole;
  const int k = scaled_fraction(bits, num, den);
  mpz_init(whole);
  mpz_fdiv_q(whole, num, den);
  const int dropped = static_cast<int>(decimal(whole).size()) - 7;
  mpz_clear(whole);
  mpz_t ten;
  mpz_init(ten);
  mpz_ui_pow_ui(ten, 10, static_cast<unsigned>(dropped));
  mpz_mul(den, den, ten);
  mpz_clear(ten);
  std::string d = rounded_quotient(num, den, false);
  mpz_clear(num);
  mpz_clear(den);
  int p = -k + dropped;
  if (d.size() == 8) {
    d = "1000000";
    ++p;
  }
  return formatted((bits >> 31) != 0, d, p);
}

console::ParsedLine conversion(const std::string& text, bool scale_overflow) {
  using console::LineValue;
  using console::ParsedLine;
  if (scale_overflow) return {LineValue::overflow, console::Real()};

  // The Real's exponent range in MPFR's terms: m 2^e with m in [0.5, 1) and
  // e from -127 to 127.
  const mpfr_exp_t old_emin = mpfr_get_emin();
  const mpfr_exp_t old_emax = mpfr_get_emax();
  mpfr_set_emin(-127);
  mpfr_set_emax(127);
  mpfr_t nearest, toward_zero;
  mpfr_init2(nearest, 24);
  mpfr_init2(toward_zero, 24);
  char* end = nullptr;
  mpfr_strtofr(nearest, text.c_str(), &end, 10, MPFR_RNDN);
  if (end == nullptr || *end != '\0') throw std::invalid_argument("reference decimal: " + text);
  // Rounded toward zero, a value is 0 exactly when it lies below 2^-128.
  mpfr_strtofr(toward_zero, text.c_str(), &end, 10, MPFR_RNDZ);

  ParsedLine result{LineValue::number, console::Real()};
  if (mpfr_inf_p(nearest)) {
    result.kind = LineValue::overflow;
  } else if (!mpfr_zero_p(toward_zero)) {
    result.value = real_of(nearest);
  }
  mpfr_clear(nearest);
  mpfr_clear(toward_zero);
  mpfr_set_emin(old_emin);
  mpfr_set_emax(old_emax);
  return result;
}

console::Real nearest_real(const std::string& value) {
  if (value.find('/') == std::string::npos) {
    const console::ParsedLine p = conversion(value);
    if (p.kind != console::LineValue::number) throw std::invalid_argument("no Real: " + value);
    return p.value;
  }
  mpq_t q;
  mpq_init(q);
  if (mpq_set_str(q, value.c_str(), 10) != 0) throw std::invalid_argument("fraction: " + value);
  mpq_canonicalize(q);
  mpfr_t x;
  mpfr_init2(x, 24);
  mpfr_set_q(x, q, MPFR_RNDN);
  mpq_clear(q);
  const console::Real r = real_of(x);
  mpfr_clear(x);
  return r;
}

console::Real random_real(std::mt19937_64& rng) {
  for (;;) {
    const auto bits = static_cast<std::uint32_t>(rng());
    if (((bits >> 23) & 0xFF) != 0) return console::Real::from_bits(bits);
  }
}

std::string describe(console::ParsedLine p) {
  switch (p.kind) {
    case console::LineValue::not_a_number:
      return "not a number";
    case console::LineValue::overflow:
      return "overflow";
    case console::LineValue::number:
      break;
  }
  const std::uint32_t bits = p.value.bits();
  const int e = static_cast<int>((bits >> 23) & 0xFF);
  const double magnitude =
      e == 0 ? 0.0 : std::ldexp(static_cast<double>((bits & 0x7FFFFFu) | 0x800000u), e - 152);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "number 0x%08X (%.9g)", bits,
                (bits >> 31) != 0 ? -magnitude : magnitude);
  return buffer;
}

}  // namespace number_reference
