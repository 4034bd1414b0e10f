// The conversion of a typed line, against an independent reading.
//
// The line is classified by the grammar of a typed number written as a
// regular expression over the line without its blanks; a decimal number is
// converted by MPFR (the Real's 24 bits and exponent range), a & form by
// plain integer arithmetic.  parse_line must agree on the kind and on every
// bit of the value.  An accepted value must also come back from its printed
// form: number_text gives a line that converts again, to a value within the
// seven printed digits (or to Overflow only at the very top of the range).
// The decimal kept as typed beside the Real must be the one the grammar
// reads.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "console/numeric/number_parse.h"
#include "console/numeric/number_text.h"
#include "tests/number/reference.h"

namespace {

using console::LineValue;
using console::ParsedLine;
using console::Real;

// Typed lines are at most 255 characters; a little more is read here, so that
// a longer line can not hide a fault.
constexpr std::size_t kLongestLine = 1024;

std::string without_blanks_upper(std::string_view line) {
  std::string s;
  for (const char ch : line) {
    if (ch == ' ') continue;
    s += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
  }
  return s;
}

const std::regex kDecimal(R"(([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[ED]([+-]?)([0-9]*))?[!#%]?)");
const std::regex kHex(R"(&H([0-9A-F]*))");
const std::regex kOctal(R"(&O?([0-7]*))");

ParsedLine sixteen_bits(const std::string& digits, int radix) {
  long v = 0;
  for (const char ch : digits) {
    const int d = ch <= '9' ? ch - '0' : ch - 'A' + 10;
    v = v * radix + d;
    if (v > 0xFFFF) return {LineValue::overflow, Real()};
  }
  if (v >= 0x8000) v -= 0x10000;
  return {LineValue::number, Real::from_whole(static_cast<std::int32_t>(v))};
}

// The decimal the line denotes as typed: sign, digits without leading zeros,
// scale; `scale_known` is false when the exponent is too long to compare.
struct Typed {
  bool negative = false;
  std::string digits;
  long long scale = 0;
  bool scale_known = true;
};

std::string without_leading_zeros(const std::string& digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string() : digits.substr(first);
}

Typed sixteen_bits_typed(const ParsedLine& p) {
  Typed t;
  const long v = static_cast<long>(p.value.to_double());
  t.negative = v < 0;
  t.digits = v == 0 ? std::string() : std::to_string(v < 0 ? -v : v);
  return t;
}

// The reading of the line by the grammar and MPFR.
ParsedLine expected(std::string_view line, Typed& typed) {
  const std::string s = without_blanks_upper(line);
  std::smatch m;
  const bool hex = std::regex_match(s, m, kHex);
  if (hex || std::regex_match(s, m, kOctal)) {
    const ParsedLine p = sixteen_bits(m[1].str(), hex ? 16 : 8);
    if (p.kind == LineValue::number) typed = sixteen_bits_typed(p);
    return p;
  }
  if (!std::regex_match(s, m, kDecimal)) return {LineValue::not_a_number, Real()};

  const std::string whole = m[2].str();
  const std::string fraction = m[3].str();
  long long exponent = 0;
  for (const char ch : m[5].str()) {
    exponent = exponent * 10 + (ch - '0');
    if (exponent > 1000000000000LL) exponent = 1000000000000LL;
  }
  if (m[4].str() == "-") exponent = -exponent;
  const long long scale = exponent - static_cast<long long>(fraction.size());
  std::string digits = whole + fraction;
  typed.negative = m[1].str() == "-";
  typed.digits = without_leading_zeros(digits);
  typed.scale = scale;
  typed.scale_known = exponent > -1000000000 && exponent < 1000000000;
  const bool all_zero = typed.digits.empty();
  if (all_zero) {
    if (scale > 38) return {LineValue::overflow, Real()};
    return {LineValue::number, Real()};
  }
  // With at most kLongestLine digits, a scale this far out is beyond the
  // range either way.
  if (scale > 100000) return {LineValue::overflow, Real()};
  if (scale < -100000) return {LineValue::number, Real()};
  return number_reference::conversion(m[1].str() + digits + "e" + std::to_string(scale));
}

[[noreturn]] void fail(std::string_view line, const char* what, ParsedLine got, ParsedLine want) {
  std::fprintf(stderr, "line \"%.*s\": %s: got %s, want %s\n", static_cast<int>(line.size()),
               line.data(), what, number_reference::describe(got).c_str(),
               number_reference::describe(want).c_str());
  std::abort();
}

void check_printed_form(Real value) {
  const std::string text = console::number_text(value);
  const ParsedLine again = console::parse_line(text);
  const double v = value.to_double();
  switch (again.kind) {
    case LineValue::not_a_number:
      fail(text, "the printed form is not a number", again, {LineValue::number, value});
    case LineValue::overflow:
      // Seven digits of the largest Reals round up to 2^127.
      if (std::fabs(v) < 1.7e38) fail(text, "the printed form overflows", again, {});
      return;
    case LineValue::number:
      break;
  }
  const double w = again.value.to_double();
  if (std::fabs(w - v) > std::fabs(v) * 1e-6) {
    fail(text, "the printed form reads back as another value", again, {LineValue::number, value});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLongestLine) return -1;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const ParsedLine got = console::parse_line(line);
  Typed typed;
  const ParsedLine want = expected(line, typed);
  if (got.kind != want.kind || got.value.bits() != want.value.bits()) {
    fail(line, "conversion", got, want);
  }
  if (got.kind != LineValue::number) return 0;
  check_printed_form(got.value);

  // The decimal as typed, kept beside the Real: the same sign (for a value
  // that is not zero), digits and scale.
  const console::TypedDecimal exact = console::parse_typed_line(line).exact;
  if (exact.digits != typed.digits || (!typed.digits.empty() && exact.negative != typed.negative) ||
      (typed.scale_known && exact.scale != typed.scale)) {
    std::fprintf(stderr, "line \"%.*s\": typed decimal %s%s e%lld, want %s%s e%lld\n",
                 static_cast<int>(line.size()), line.data(), exact.negative ? "-" : "",
                 exact.digits.c_str(), static_cast<long long>(exact.scale),
                 typed.negative ? "-" : "", typed.digits.c_str(), typed.scale);
    std::abort();
  }
  return 0;
}
