// A whole program run on piped input: oneway, contrasts or control, in the
// classic or the accurate session, with or without the probabilities below
// the report and the record for the JSON report (the first byte chooses:
// the program is its value modulo 3, then one bit each for accurate, the
// probabilities and the record), with the rest of the bytes as its standard
// input, through run_piped: the keys
// decoded as a file's bytes are and the session written as plain text, as a
// run with a file or a pipe on both sides goes.
//
// Every run must end in one of the programs' endings (the report, an error
// report or a refusal, the early end), with a session text of UTF-8 rows of
// at most 80 characters.  A run that ends early with no Ctrl-C in its input
// ran out of input, and must name the prompt that waited: a prompt of the
// session text, ending in its question mark.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/model/console.h"
#include "console/model/keyboard.h"
#include "console/model/program.h"
#include "console/terminal/piped_run.h"
#include "programs/common/run_settings.h"
#include "programs/contrasts/contrasts.h"
#include "programs/control/control.h"
#include "programs/oneway/oneway.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s\n--- session text ---\n%s\n", what, text.c_str());
  std::abort();
}

// UTF-8 rows of at most 80 characters, each ended by a line end.
void check_text(const std::string& text) {
  std::size_t row_length = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead == '\n') {
      row_length = 0;
      ++i;
      continue;
    }
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
    } else if (lead >= 0x80) {
      fail("a byte that begins no UTF-8 character", text);
    } else if (lead < 0x20) {
      fail("a control character in the session text", text);
    }
    if (i + length > text.size()) fail("a UTF-8 character cut off", text);
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) fail("bad UTF-8", text);
    }
    i += length;
    if (++row_length > console::kColumns) fail("a row longer than 80 characters", text);
  }
  if (!text.empty() && text.back() != '\n') fail("the last row has no line end", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return -1;
  const int program = data[0] % 3;
  const int choices = data[0] / 3;
  common::RunSettings settings;
  common::RunRecord record;
  settings.accurate = (choices & 1) != 0;
  settings.p_values = (choices & 2) != 0;
  if ((choices & 4) != 0) settings.record = &record;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  const console::PipedRun run = console::run_piped(
      [program, &settings](console::Console& c) {
        switch (program) {
          case 0:
            oneway::run_oneway(c, settings);
            break;
          case 1:
            contrasts::run_contrasts(c, settings);
            break;
          default:
            control::run_control(c, settings);
            break;
        }
      },
      input);

  if (run.status != console::kStatusReport && run.status != console::kStatusFailure &&
      run.status != console::kStatusBreak) {
    fail("an exit status of no ending", run.transcript);
  }
  check_text(run.transcript);
  const bool break_typed = input.find(static_cast<char>(console::kBreak)) != std::string_view::npos;
  if (run.status == console::kStatusBreak && !break_typed) {
    if (!run.input_ended_at) fail("an early end that does not say where", run.transcript);
    const std::string& prompt = *run.input_ended_at;
    if (prompt.empty() || prompt.back() != '?')
      fail("the early end names no prompt", run.transcript);
    if (run.transcript.find(prompt + "\n") == std::string::npos) {
      fail("the early end names a prompt the session did not show", run.transcript);
    }
  }
  return 0;
}
