/*
 * Turns reader errors and errno values into faults, and a fault into its one line, without a
 * newline.
 */
#include "programs/shared/fault.h"

#include <cstring>

namespace shared {

std::string Fault::text() const {
  std::string line = program.empty() ? "" : program + ": ";
  line += file;
  if (place) {
    line += ':';
    line += std::to_string(place->line);
    line += ':';
    line += std::to_string(place->column);
  }
  line += about_file ? " " : ": ";
  line += message;
  return line;
}

Fault fault_at(const std::string& file, const FileError& error) {
  // The error's place is dropped, so text() gives no line and column and load_design adds the
  // program's name.
  if (error.whole_file) return {file, std::nullopt, error.message, true, ""};
  return {file, error.place, error.message, false, ""};
}

Fault unreadable(const std::string& file, int error) {
  return {file, std::nullopt, std::strerror(error), false, ""};
}

}  // namespace shared
