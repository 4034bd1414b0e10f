#include "console/terminal/session.h"

#include <sys/ioctl.h>
#include <termios.h>

#include "console/model/program.h"
#include "console/terminal/crash_restore.h"
#include "console/terminal/piped_run.h"
#include "console/terminal/terminal.h"

namespace console {
namespace {

// The session text goes to its reader in pieces of about this size, and
// whenever the program waits for a key.
constexpr std::size_t kTextChunk = 64 * 1024;
// What is left to write on the way out gets this long at most.
constexpr int kLastTryMs = 250;

struct TerminalSize {
  int rows = kRows;
  int columns = kColumns;
};

TerminalSize terminal_size(int fd) {
  winsize w{};
  if (ioctl(fd, TIOCGWINSZ, &w) == 0 && w.ws_row > 0 && w.ws_col > 0) {
    return TerminalSize{w.ws_row, w.ws_col};
  }
  return TerminalSize{};
}

// The terminal shows the notice instead of the screen.
bool too_small(TerminalSize size) {
  return size.rows < kTextRows || size.columns < kColumns;
}

SignalPlan signal_plan(const SessionFiles& files) {
  SignalPlan plan;
  plan.terminal = files.settings_fd >= 0 && isatty(files.settings_fd) == 1;
  plan.resize = files.draw_fd >= 0;
  // The session is the process's: its handlers need not be put back.
  plan.process_ends = true;
  return plan;
}

KeyDecoderSettings key_settings(const SessionFiles& files, const RawMode& raw) {
  KeyDecoderSettings keys;
  keys.terminal = files.keys_from_terminal;
  if (files.keys_from_terminal && raw.has_terminal()) keys.erase = raw.saved().c_cc[VERASE];
  return keys;
}

}  // namespace

Session::Session()
    : signals_(signal_plan(files_)),
      raw_(files_.settings_fd),
      draw_out_(files_.draw_fd, {signals_.wake_fd(), [this] { return output_gives_up(); }}),
      text_out_(files_.text_fd, {signals_.wake_fd(), [this] { return output_gives_up(); }}),
      reader_(files_.key_fd, signals_.wake_fd(), key_settings(files_, raw_), monotonic_ms),
      view_(files_.draw_fd < 0 ? std::nullopt
                               : std::make_optional<TerminalDisplay>(
                                     [this](std::string_view bytes) { draw_out_.append(bytes); })),
      log_(files_.text_fd < 0
               ? std::nullopt
               : std::make_optional<TextLog>([this](std::string_view text) { send_text(text); })),
      display_(
          view_ ? &*view_ : nullptr, log_ ? &*log_ : nullptr, monotonic_ms,
          [this] { return reader_.keys_waiting(); },
          [this](std::string_view bytes) { draw_out_.append(bytes); },
          [this] { draw_out_.flush(); }),
      keyboard_(*this) {
  // A terminal opened here needs no flags back after a crash: the shell's
  // open file is not the session's.
  set_crash_output(files_.draw_fd,
                   files_.draw_fd == files_.owned_fd ? -1 : draw_out_.saved_flags());
  raw_.enter([this] { return ended(); });
  // Ended while it waited in the background to have the terminal: the
  // terminal is the shell's, nothing is drawn on it, and the run ends at
  // its first key.
  if (raw_.has_terminal() && !raw_.on() && ended()) draw_out_.stop();
  if (raw_.on() && files_.settings_fd == files_.key_fd && (raw_.saved().c_iflag & ICRNL) != 0) {
    reader_.take_typed_ahead();
  }
  if (view_) {
    const TerminalSize size = terminal_size(files_.draw_fd);
    display_.start(size.rows, size.columns);
    if (files_.keys_from_terminal) reader_.hold(too_small(size));
  }
}

void Session::send_text(std::string_view text) {
  text_out_.append(text);
  if (text_out_.collected() >= kTextChunk) text_out_.flush();
}

Session::~Session() {
  if (!ended_) end(kStatusFailure);
}

Key Session::next_key() {
  for (;;) {
    // One look at the flags per key; a signal is rare.
    if (signals_.pending()) {
      handle_signals();
      if (signals_.take_break()) return Key::character(kBreak);
    }
    if (text_out_.failed()) throw ProgramEnd{kStatusWriteError};
    if (const auto key = reader_.key_now()) {
      if (key->kind == Key::Kind::end_of_input && !input_ended_at_ && screen_ != nullptr) {
        input_ended_at_ = waiting_prompt(*screen_);
      }
      return *key;
    }
    if (reader_.held()) display_.note_keys_held(reader_.keys_held());
    about_to_wait();
    // The wait for the terminal may have taken the wake byte of a signal.
    if (signals_.pending() || text_out_.failed()) continue;
    reader_.wait();
  }
}

// Without a terminal view nobody sees the keys as they come: the printable
// ones there are go to the line editor in one piece.  What next_key() would
// see first (a signal, a failed write) leaves them to it.
std::string_view Session::take_typed() {
  if (view_ || signals_.pending() || text_out_.failed()) return {};
  return reader_.take_printable();
}

// The Enter after such a run, on the same terms.
bool Session::take_enter() {
  if (view_ || signals_.pending() || text_out_.failed()) return false;
  return reader_.take_enter();
}

void Session::about_to_wait() {
  display_.show_held();
  if (text_out_.collected() > 0) text_out_.flush();
}

void Session::handle_signals() {
  if (const int sig = signals_.end_signal()) throw ProgramEnd{128 + sig};
  if (signals_.take_suspend()) suspend();
  // Stopped and continued from outside (SIGSTOP): whoever had the terminal
  // meanwhile may have changed its settings and its contents.
  if (signals_.take_continued()) take_terminal_again();
  if (signals_.take_resized()) follow_size();
}

// Ctrl-Z: the terminal is given back and the process stops; when it goes on,
// raw mode comes back and the screen is drawn again.
void Session::suspend() {
  {
    const TerminalOutputAllowed allowed;
    display_.give_back();
    raw_.leave();
  }
  stop_process();
  signals_.take_continued();
  take_terminal_again();
}

// After a stop: raw mode again, and the screen drawn again; unless the run
// was ended while it waited in the background to have the terminal.
void Session::take_terminal_again() {
  raw_.enter([this] { return ended(); });
  if (raw_.has_terminal() && !raw_.on() && ended()) {
    draw_out_.stop();
    return;
  }
  follow_size();
  display_.redraw();
}

void Session::follow_size() {
  if (!view_) return;
  const TerminalSize size = terminal_size(files_.draw_fd);
  display_.resize(size.rows, size.columns);
  if (files_.keys_from_terminal) {
    reader_.hold(too_small(size));
    if (!reader_.held()) display_.note_keys_held(false);
  }
}

SessionEnd Session::end(int status) {
  SessionEnd result;
  if (ended_) return result;
  ended_ = true;
  // A signal that ended the run while the program was not reading a key.
  const int sig = signals_.end_signal();
  if (sig != 0) status = 128 + sig;
  // A run that stops early (a break, an error report, a signal) leaves
  // unread what was typed or pasted for it: it is discarded, so that it does
  // not reach the shell as commands.
  if (status != kStatusReport && files_.keys_from_terminal && raw_.on()) {
    tcflush(files_.key_fd, TCIFLUSH);
  }
  {
    const TerminalOutputAllowed allowed;
    if (draw_out_.cut_off()) draw_out_.append("\x18");
    display_.give_back_at_end();
    draw_out_.flush_within(kLastTryMs);
    raw_.leave();
  }
  set_crash_output(-1, -1);
  if (sig != 0) {
    text_out_.flush_within(kLastTryMs);
  } else {
    text_out_.flush();
  }

  if (text_out_.failed()) {
    result.write_error = text_out_.error();
    if (sig == 0) status = kStatusWriteError;
  }
  if (sig != 0 && !ends_with_exit_status(sig)) result.end_by_signal = sig;
  if (!files_.keys_from_terminal && status == kStatusBreak) result.input_ended_at = input_ended_at_;
  result.status = status;
  return result;
}

}  // namespace console
