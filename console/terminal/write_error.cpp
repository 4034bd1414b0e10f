/*
 * Builds the whole line in one string, then writes it with one call.
 */
#include "console/terminal/write_error.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace console {

void print_write_error(std::string_view program, int error, std::string_view path) {
  std::string line(program);
  line += ": write error: ";
  if (!path.empty()) {
    line += path;
    line += ": ";
  }
  // Copied at once, since a later strerror call may overwrite the text.
  line += std::strerror(error);
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

}  // namespace console
