#include "probability/probability_text.h"

#include "console/numeric/number_text.h"
#include "console/numeric/real.h"

namespace probability {
namespace {

constexpr double smallest_printed = 1e-15;
constexpr double smallest_plain = 1e-4;

// " .0000345" as " 3.45E-05": number_text writes a small value in its plain
// form as long as it has room for the digits.
std::string exponent_form(const std::string& plain) {
  const std::size_t point = plain.find('.');
  const std::size_t first = plain.find_first_not_of('0', point + 1);
  const std::string digits = plain.substr(first);
  const std::size_t zeros = first - point - 1;
  const std::size_t exponent = zeros + 1;
  std::string text = plain.substr(0, point);  // the sign blank
  text += digits[0];
  if (digits.size() > 1) {
    text += '.';
    text += digits.substr(1);
  }
  text += "E-";
  text += static_cast<char>('0' + exponent / 10);
  text += static_cast<char>('0' + exponent % 10);
  return text;
}

}  // namespace

std::string probability_text(double p) {
  if (p < smallest_printed) return "< 1E-15";
  const std::string text = console::number_text(console::Real::from_double(p));
  if (p < smallest_plain && text.find('E') == std::string::npos) return exponent_form(text);
  return text;
}

}  // namespace probability
