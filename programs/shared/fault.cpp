#include "programs/shared/fault.h"

#include <cstring>

namespace shared {

std::string Fault::text() const {
  std::string line = file;
  if (place) {
    line += ':';
    line += std::to_string(place->line);
    line += ':';
    line += std::to_string(place->column);
  }
  line += ": ";
  line += message;
  return line;
}

Fault fault_at(const std::string& file, const FileError& error) {
  return {file, error.place, error.message};
}

Fault unreadable(const std::string& file, int error) {
  return {file, std::nullopt, std::strerror(error)};
}

}  // namespace shared
