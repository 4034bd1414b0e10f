#include "console/model/printed_numbers.h"

#include <algorithm>
#include <string>
#include <utility>

#include "console/numeric/number_text.h"

namespace console {

std::string_view PrintedNumbers::made(Real x, Slot& slot) {
  std::string made = number_text(x);
  if (made.size() > kLongest) {
    // Not a form number_text makes; kept aside all the same (it is longer
    // than kReadable - 1 bytes, so kReadable of them may be read).
    slot.length = 0;
    longer_ = std::move(made);
    return longer_;
  }
  slot.bits = x.bits();
  slot.length = static_cast<std::uint8_t>(made.size());
  std::copy(made.begin(), made.end(), slot.text.begin());
  return std::string_view(slot.text.data(), slot.length);
}

}  // namespace console
