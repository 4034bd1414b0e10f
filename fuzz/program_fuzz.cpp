// A whole program run on piped input: oneway, contrasts or control, in the
// classic or the accurate session (the first byte chooses: the program is
// its value modulo 3, the accurate session the next bit above), with the
// rest of the bytes as its standard input and
// the session written as plain text, the way a run with a file or a pipe on
// both sides goes.
//
// The keys come as a piped run gets them: the bytes are read in pieces of a
// pipe's read, decoded as the bytes of a file (CR, LF and CR LF are each one
// Enter), the held bytes decided when the input ends, and a last line
// without a line end is still typed.  Every run must end in one of the
// program's endings (the report, an error report or a refusal, the early
// end), and its session text must be UTF-8 in rows of at most 80 characters.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/model/console.h"
#include "console/model/program.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/text_log.h"
#include "programs/common/run_settings.h"
#include "programs/contrasts/contrasts.h"
#include "programs/control/control.h"
#include "programs/oneway/oneway.h"

namespace {

using console::Key;

constexpr std::size_t kReadSize = 4096;

class PipedKeyboard final : public console::Keyboard {
 public:
  explicit PipedKeyboard(std::string_view input) : input_(input) {
    console::KeyDecoderSettings settings;
    settings.terminal = false;
    decoder_.emplace(settings);
  }
  Key next_key() override {
    for (;;) {
      if (input_.empty()) {
        if (const auto key = decoder_->next(false)) return *key;
        if (line_open_) {
          line_open_ = false;
          return Key::character(console::kEnter);
        }
        return Key::end_of_input();
      }
      if (const auto key = decoder_->next(true)) return *key;
      const std::string_view piece = input_.substr(0, kReadSize);
      input_.remove_prefix(piece.size());
      decoder_->feed(piece);
      line_open_ = piece.back() != '\r' && piece.back() != '\n';
    }
  }
  bool interactive() const override { return false; }

 private:
  std::string_view input_;
  std::optional<console::KeyDecoder> decoder_;
  bool line_open_ = false;
};

// The session's settings for the run under way (a program is a plain
// function of its console).
common::RunSettings g_settings;

void oneway_session(console::Console& c) {
  oneway::run_oneway(c, g_settings);
}
void contrasts_session(console::Console& c) {
  contrasts::run_contrasts(c, g_settings);
}
void control_session(console::Console& c) {
  control::run_control(c, g_settings);
}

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
  constexpr console::ProgramFn kPrograms[] = {oneway_session, contrasts_session,
                                                control_session};
  const console::ProgramFn program = kPrograms[data[0] % 3];
  g_settings.accurate = (data[0] / 3) % 2 != 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string text;
  PipedKeyboard keyboard(input);
  console::TextLog log([&text](std::string_view rows) { text.append(rows); });
  console::Console c(log, keyboard);
  const int status = console::run_program(c, program);
  if (status != console::kStatusReport && status != console::kStatusFailure &&
      status != console::kStatusBreak) {
    fail("an exit status of no ending", text);
  }
  for (const std::uint8_t code : c.screen.cells[console::kTextRows]) {
    if (code != 32) fail("row 25 was written", text);
  }
  check_text(text);
  return 0;
}
