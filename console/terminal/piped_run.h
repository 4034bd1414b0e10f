// A program run on piped input, in-process: the keys are the bytes of a
// string, decoded as a file's bytes are (CR, LF and CR LF are each one Enter,
// a last line without a line end still counts), and the session is the
// plain text a run with standard output to a file writes.  A program run
// with both standard files redirected behaves the same way.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/model/program.h"
#include "console/model/screen.h"

namespace console {

struct PipedRun {
  int status = 0;
  std::string transcript;  // the session as plain UTF-8 text
  // The input ended while this prompt waited for a value.
  std::optional<std::string> input_ended_at;
};

PipedRun run_piped(const std::function<void(Console&)>& program, std::string_view input);

// The prompt that waits for a value: the cursor's row up to the cursor, as
// UTF-8, without trailing blanks.
std::string waiting_prompt(const Screen& screen);

}  // namespace console
