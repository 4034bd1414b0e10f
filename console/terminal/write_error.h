// The one line every output that could not be written gives on standard
// error: "PROGRAM: write error: [PATH: ]REASON", REASON the system's words
// for `error` (an errno).
#pragma once

#include <string_view>

namespace console {

void print_write_error(std::string_view program, int error, std::string_view path = {});

}  // namespace console
