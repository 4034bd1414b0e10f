#include "console/numeric/table_slot.h"

#include <stdexcept>
#include <string>

namespace console {

std::size_t table_slot(Real counter, std::size_t size) {
  const int position = to_whole(counter);
  if (position < 0 || static_cast<std::size_t>(position) >= size) {
    throw std::out_of_range("slot " + std::to_string(position) + " outside a table of " +
                            std::to_string(size));
  }
  return static_cast<std::size_t>(position);
}

}  // namespace console
