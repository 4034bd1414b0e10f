// The terminal session of a program run: which terminal the screen is drawn
// on, raw mode, the keys, the signals, and giving the terminal back.
//
// Signal handlers only record what happened, in a flag and a byte on a
// self-pipe that wakes the keyboard's wait; everything they ask for (a break
// key, a resize, a suspend, the end of the run) is done here in the main flow,
// when the program next reads a key.  The one exception is a crash: the
// process is about to die, so its handler gives the terminal back with
// prepared bytes and async-signal-safe calls before the default action runs.
#include "console/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_display.h"
#include "console/terminal/text_log.h"

namespace console {
namespace {

// ---------------------------------------------------------------------------
// What the signal handlers record.

volatile std::sig_atomic_t g_break = 0;      // Ctrl-C: the break flag
volatile std::sig_atomic_t g_resized = 0;    // SIGWINCH
volatile std::sig_atomic_t g_suspend = 0;    // Ctrl-Z
volatile std::sig_atomic_t g_continued = 0;  // SIGCONT
volatile std::sig_atomic_t g_end = 0;        // SIGTERM or SIGHUP: the signal number
int g_wake_fd = -1;                          // write end of the self-pipe

// What a crash handler gives back: the terminal settings from before the run
// and the bytes that give the terminal back, prepared in the main flow after
// every change of the screen (the cursor goes where the program's stood).
// Two copies, so that a crash while one is being written finds the other
// whole.
volatile std::sig_atomic_t g_crash_restore = 0;
int g_crash_settings_fd = -1;
int g_crash_draw_fd = -1;
termios g_crash_settings{};
constexpr std::size_t kCrashBytesRoom = 128;
char g_crash_bytes[2][kCrashBytesRoom] = {};
std::size_t g_crash_length[2] = {0, 0};
volatile std::sig_atomic_t g_crash_copy = 0;  // the copy that is whole

void prepare_crash_bytes(std::string_view bytes) {
  // CAN first ends any sequence that was cut off half-written.
  const int copy = 1 - g_crash_copy;
  std::size_t n = 0;
  g_crash_bytes[copy][n++] = '\x18';
  for (const char ch : bytes) {
    if (n == kCrashBytesRoom) break;
    g_crash_bytes[copy][n++] = ch;
  }
  g_crash_length[copy] = n;
  g_crash_copy = copy;
}

void wake() {
  if (g_wake_fd < 0) return;
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = write(g_wake_fd, &byte, 1);
}

void on_break(int) {
  const int saved = errno;
  g_break = 1;
  wake();
  errno = saved;
}

void on_resize(int) {
  const int saved = errno;
  g_resized = 1;
  wake();
  errno = saved;
}

void on_suspend(int) {
  const int saved = errno;
  g_suspend = 1;
  wake();
  errno = saved;
}

void on_continue(int) {
  const int saved = errno;
  g_continued = 1;
  wake();
  errno = saved;
}

void on_end(int signal_number) {
  const int saved = errno;
  g_end = signal_number;
  wake();
  errno = saved;
}

void on_crash(int signal_number) {
  if (g_crash_restore) {
    if (g_crash_draw_fd >= 0) {
      const int copy = g_crash_copy;
      [[maybe_unused]] const ssize_t n =
          write(g_crash_draw_fd, g_crash_bytes[copy], g_crash_length[copy]);
    }
    tcsetattr(g_crash_settings_fd, TCSANOW, &g_crash_settings);
  }
  // The handler was reset on entry (SA_RESETHAND): the default action follows.
  raise(signal_number);
}

constexpr int kEndSignals[] = {SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

// ---------------------------------------------------------------------------
// The session.

// The pause after an Esc within which the rest of a key's sequence must come.
constexpr int kEscPauseMs = 60;
// While keys keep coming without a wait, the screen is drawn this often.
constexpr long long kFrameMs = 20;

struct SavedHandler {
  int signal_number;
  struct sigaction action;
};

long long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The display the program is given: the chosen one, with two duties added.
// A show while more keys are already waiting (type-ahead, a paste) is held
// back until the program would really wait, or until a frame time has passed
// since the last one: a paste is drawn a few times a second, not once per
// key.  And after every change of the terminal the crash handler's bytes are
// prepared again.
class GuardedDisplay final : public Display {
 public:
  using KeysWaiting = std::function<bool()>;
  GuardedDisplay(Display& inner, const TerminalDisplay* view, KeysWaiting keys_waiting)
      : inner_(inner), view_(view), keys_waiting_(std::move(keys_waiting)) {}

  void scrolling(const Screen& s) override { inner_.scrolling(s); }
  void clearing(const Screen& s) override { inner_.clearing(s); }
  void beep() override { inner_.beep(); }
  void show(const Screen& s, CursorShape c) override {
    held_screen_ = &s;
    held_cursor_ = c;
    if (now_ms() - last_show_ms_ >= kFrameMs || !keys_waiting_()) show_held();
  }
  void finish(const Screen& s) override {
    held_screen_ = nullptr;
    inner_.finish(s);
    prepare();
  }
  // The program is about to wait for a key: the held show is due.
  void show_held() {
    if (held_screen_ == nullptr) return;
    const Screen& screen = *held_screen_;
    held_screen_ = nullptr;
    inner_.show(screen, held_cursor_);
    last_show_ms_ = now_ms();
    prepare();
  }
  void prepare() const {
    if (view_) prepare_crash_bytes(view_->restore_bytes());
  }

 private:
  Display& inner_;
  const TerminalDisplay* view_;
  KeysWaiting keys_waiting_;
  const Screen* held_screen_ = nullptr;  // the program's screen, shown when it waits
  CursorShape held_cursor_ = CursorShape::hidden;
  long long last_show_ms_ = 0;
};

struct Session {
  int key_fd = 0;              // the keys: standard input
  bool interactive = false;    // standard input is a terminal
  int settings_fd = -1;        // the terminal put into raw mode, if any
  termios saved_settings{};    // its settings from before the run
  bool raw = false;            // raw mode is on now
  int draw_fd = -1;            // the terminal the screen is drawn on, if any
  bool draw_fd_owned = false;  // opened here (/dev/tty): closed at the end
  bool draw_failed = false;    // the terminal went away: nothing more is written
  int text_fd = -1;            // standard output when it is not a terminal
  bool text_failed = false;
  std::string text_buffer;
  int wake_read_fd = -1;
  bool input_ended = false;
  bool line_open = false;  // input from a file: bytes read since the last line end
  std::optional<KeyDecoder> decoder;
  std::optional<TerminalDisplay> screen_view;
  std::optional<TextLog> text_log;
  std::optional<TeeDisplay> tee;
  std::optional<GuardedDisplay> display;
  SavedHandler handlers[16] = {};
  int handler_count = 0;
};

// Writes all of `bytes`, through interrupted and would-block writes; false
// when the file can take no more (the terminal or the reader went away).
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, -1) < 0 && errno != EINTR) return false;
    } else {
      return false;
    }
  }
  return true;
}

void send_to_terminal(Session& s, std::string_view bytes) {
  if (s.draw_failed) return;
  if (!write_all(s.draw_fd, bytes)) s.draw_failed = true;
}

constexpr std::size_t kTextChunk = 64 * 1024;

void flush_text(Session& s) {
  if (!s.text_failed && !write_all(s.text_fd, s.text_buffer)) s.text_failed = true;
  s.text_buffer.clear();
}

void send_text(Session& s, std::string_view text) {
  s.text_buffer.append(text);
  if (s.text_buffer.size() >= kTextChunk) flush_text(s);
}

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

// Raw keys without losing anything typed ahead: no line editing, no echo, no
// literal-next, no flow control, CR left as CR.  Ctrl-C and Ctrl-Z keep their
// signals (the break key and job control), and a break flushes nothing.
// Ctrl-\ is a character, not a quit.  Output processing is left as it is.
termios raw_settings(termios t) {
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  t.c_lflag |= ISIG | NOFLSH;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | INPCK);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  t.c_cc[VQUIT] = _POSIX_VDISABLE;
  return t;
}

void set_settings(int fd, const termios& t, int when) {
  while (tcsetattr(fd, when, &t) != 0 && errno == EINTR) {
  }
}

// From the background (started with &, or put there with bg) the terminal
// stops the process at this change until the shell brings it to the
// foreground.  A SIGTERM or SIGHUP meanwhile interrupts the change (their
// handlers do not restart calls), and the run ends without raw mode; after
// one, raw mode is not even tried.
void enter_raw_mode(Session& s) {
  if (s.settings_fd < 0 || g_end != 0) return;
  const termios raw = raw_settings(s.saved_settings);
  while (tcsetattr(s.settings_fd, TCSANOW, &raw) != 0) {
    if (errno != EINTR || g_end != 0) return;
  }
  s.raw = true;
  g_crash_restore = 1;
}

// Blocks SIGTTOU while it lives: the terminal is given back even by a
// process that is no longer in its foreground (a subshell of the pipeline
// that died of Ctrl-C hands the terminal to the shell at once), instead of
// being stopped there and left as a stopped job.
class TerminalOutputAllowed {
 public:
  TerminalOutputAllowed() {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &saved_);
  }
  ~TerminalOutputAllowed() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  TerminalOutputAllowed(const TerminalOutputAllowed&) = delete;
  TerminalOutputAllowed& operator=(const TerminalOutputAllowed&) = delete;

 private:
  sigset_t saved_{};
};

// The one place that gives the terminal back: the screen left as it is with
// the cursor under it, the scroll region reset, the cursor visible in its
// default shape, and the settings exactly as they were before the run.
void give_back_terminal(Session& s) {
  const TerminalOutputAllowed allowed;
  if (s.screen_view) s.screen_view->restore();
  if (s.raw) {
    g_crash_restore = 0;
    set_settings(s.settings_fd, s.saved_settings, TCSADRAIN);
    s.raw = false;
  }
}

void install(Session& s, int signal_number, void (*handler)(int), int flags) {
  SavedHandler& saved = s.handlers[s.handler_count];
  if (sigaction(signal_number, nullptr, &saved.action) != 0) return;
  // A signal ignored from the start (nohup, a shell without job control)
  // stays ignored.
  if (saved.action.sa_handler == SIG_IGN && signal_number != SIGPIPE) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // A crash handler gives the terminal back also from the background.
  if (handler == on_crash) sigaddset(&action.sa_mask, SIGTTOU);
  action.sa_flags = flags;
  if (sigaction(signal_number, &action, nullptr) != 0) return;
  saved.signal_number = signal_number;
  ++s.handler_count;
}

void install_handlers(Session& s) {
  install(s, SIGINT, on_break, SA_RESTART);
  // Not restarted: a SIGTERM or SIGHUP ends the wait of a background start.
  for (const int sig : kEndSignals) install(s, sig, on_end, 0);
  // A write to a reader that went away fails instead of ending the run.
  install(s, SIGPIPE, SIG_IGN, 0);
  if (s.settings_fd >= 0) {
    install(s, SIGTSTP, on_suspend, SA_RESTART);
    install(s, SIGCONT, on_continue, SA_RESTART);
    for (const int sig : kCrashSignals) install(s, sig, on_crash, SA_RESETHAND | SA_NODEFER);
  }
  if (s.screen_view) install(s, SIGWINCH, on_resize, SA_RESTART);
}

void remove_handlers(Session& s) {
  while (s.handler_count > 0) {
    const SavedHandler& saved = s.handlers[--s.handler_count];
    sigaction(saved.signal_number, &saved.action, nullptr);
  }
}

void show_new_size(Session& s) {
  if (!s.screen_view) return;
  const TerminalSize size = terminal_size(s.draw_fd);
  s.screen_view->resize(size.rows, size.columns);
  s.display->prepare();
}

// A key is there to be read at once: bytes held by the decoder, or input
// that a read would not wait for.
bool keys_waiting(Session& s) {
  if (s.decoder->holding()) return true;
  if (s.input_ended) return false;
  pollfd p{s.key_fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

// The run was ended (SIGTERM, SIGHUP) while it waited in the background to
// have the terminal again: the terminal is the shell's, and nothing more is
// drawn on it.
bool ended_waiting_for_terminal(const Session& s) {
  return s.settings_fd >= 0 && !s.raw && g_end != 0;
}

// After a stop: raw mode again, and the screen drawn again.
void take_terminal_again(Session& s) {
  enter_raw_mode(s);
  if (ended_waiting_for_terminal(s)) {
    s.draw_failed = true;
    return;
  }
  if (s.screen_view) {
    show_new_size(s);
    s.screen_view->redraw();
    s.display->prepare();
  }
}

// Ctrl-Z: the terminal is given back and the process stops; when it goes on,
// raw mode comes back and the screen is drawn again.
void suspend(Session& s) {
  give_back_terminal(s);
  struct sigaction ours {};
  sigaction(SIGTSTP, nullptr, &ours);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, nullptr);
  raise(SIGTSTP);  // stopped here until SIGCONT
  sigaction(SIGTSTP, &ours, nullptr);
  g_continued = 0;
  take_terminal_again(s);
}

// Stopped and continued from outside (SIGSTOP): whoever had the terminal
// meanwhile may have changed its settings and its contents.
void resume(Session& s) {
  take_terminal_again(s);
}

// What the signal handlers asked for, done in the main flow.
void handle_signals(Session& s) {
  if (g_end != 0) throw ProgramEnd{128 + g_end};
  if (g_suspend != 0) {
    g_suspend = 0;
    suspend(s);
  }
  if (g_continued != 0) {
    g_continued = 0;
    resume(s);
  }
  if (g_resized != 0) {
    g_resized = 0;
    show_new_size(s);
  }
}

void drain_wake_pipe(int fd) {
  char bytes[64];
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
}

class SessionKeyboard final : public Keyboard {
 public:
  explicit SessionKeyboard(Session& s) : s_(s) {}

  Key next_key() override;
  bool interactive() const override { return s_.interactive; }

 private:
  Session& s_;
};

Key SessionKeyboard::next_key() {
  KeyDecoder& decoder = *s_.decoder;
  long long esc_deadline = -1;
  for (;;) {
    handle_signals(s_);
    if (g_break != 0) {
      g_break = 0;
      return Key::character(kBreak);
    }
    if (s_.input_ended) {
      if (const auto key = decoder.next(false)) return *key;
      // A file whose last line has no line end: that line is still typed.
      if (s_.line_open) {
        s_.line_open = false;
        return Key::character(kEnter);
      }
      return Key::end_of_input();
    }
    if (const auto key = decoder.next(true)) return *key;

    // Held bytes of an unfinished sequence wait only for a short pause at a
    // terminal; from a file they wait for the next bytes or the end.
    int timeout = -1;
    if (decoder.holding() && s_.interactive) {
      if (esc_deadline < 0) esc_deadline = now_ms() + kEscPauseMs;
      timeout = static_cast<int>(esc_deadline - now_ms());
      if (timeout <= 0) {
        esc_deadline = -1;
        if (const auto key = decoder.next(false)) return *key;
        continue;
      }
    } else {
      esc_deadline = -1;
    }

    // About to wait: the screen is brought up to date, and the reader of the
    // text gets what there is so far.
    s_.display->show_held();
    if (!s_.text_buffer.empty()) flush_text(s_);
    pollfd fds[2] = {{s_.key_fd, POLLIN, 0}, {s_.wake_read_fd, POLLIN, 0}};
    const int ready = poll(fds, 2, timeout);
    if (ready < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      s_.input_ended = true;
      continue;
    }
    if (fds[1].revents != 0) drain_wake_pipe(s_.wake_read_fd);
    if (fds[0].revents != 0) {
      char bytes[4096];
      const ssize_t n = read(s_.key_fd, bytes, sizeof bytes);
      if (n > 0) {
        decoder.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
        const char last = bytes[n - 1];
        s_.line_open = !s_.interactive && last != '\r' && last != '\n';
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The end of the input, or the terminal went away (EIO).
        s_.input_ended = true;
      }
    }
  }
}

// The terminal to draw on when standard output is not one: the controlling
// terminal, when the program runs in its foreground; when standard input is
// the terminal it is drawn on in any case.
int open_terminal(bool keys_from_terminal) {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    if (keys_from_terminal || tcgetpgrp(fd) == getpgrp()) return fd;
    close(fd);
    return -1;
  }
  return keys_from_terminal ? 0 : -1;
}

// Keys typed before raw mode came on went through the line discipline, which
// turned each CR into a LF (ICRNL): those were Enter keys.  What is waiting
// now is taken before any later key, with its LFs made CRs again.
void take_type_ahead(Session& s) {
  if (!s.raw || s.settings_fd != s.key_fd || (s.saved_settings.c_iflag & ICRNL) == 0) return;
  pollfd p{s.key_fd, POLLIN, 0};
  if (poll(&p, 1, 0) != 1 || (p.revents & POLLIN) == 0) return;
  char bytes[4096];
  const ssize_t n = read(s.key_fd, bytes, sizeof bytes);
  if (n <= 0) return;
  std::string typed(bytes, static_cast<std::size_t>(n));
  for (char& ch : typed) {
    if (ch == '\n') ch = '\r';
  }
  s.decoder->feed(typed);
}

// A standard file that is closed (a program started with <&- or >&-) is
// opened on /dev/null, so that no file the session opens takes its number:
// the keys would come from the session's own wake-up pipe and never end, or
// the session text would go to the terminal the screen is drawn on.
void open_closed_standard_files() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd > fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
  }
}

void start_session(Session& s) {
  open_closed_standard_files();
  const bool keys_from_terminal = isatty(0) == 1;
  const bool output_to_terminal = isatty(1) == 1;
  s.interactive = keys_from_terminal;
  if (output_to_terminal) {
    s.draw_fd = 1;
  } else {
    s.text_fd = 1;
    s.draw_fd = open_terminal(keys_from_terminal);
    s.draw_fd_owned = s.draw_fd > 2;
  }
  s.settings_fd = keys_from_terminal ? 0 : s.draw_fd;
  if (s.settings_fd >= 0 && tcgetattr(s.settings_fd, &s.saved_settings) != 0) s.settings_fd = -1;

  KeyDecoderSettings keys;
  keys.terminal = keys_from_terminal;
  if (keys_from_terminal) keys.erase = s.saved_settings.c_cc[VERASE];
  s.decoder.emplace(keys);

  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
    s.wake_read_fd = wake[0];
    g_wake_fd = wake[1];
  }

  if (s.draw_fd >= 0) {
    s.screen_view.emplace([&s](std::string_view bytes) { send_to_terminal(s, bytes); });
  }
  if (s.text_fd >= 0) {
    s.text_log.emplace([&s](std::string_view text) { send_text(s, text); });
  }
  Display* chosen = nullptr;
  if (s.screen_view && s.text_log) {
    s.tee.emplace(*s.screen_view, *s.text_log);
    chosen = &*s.tee;
  } else if (s.screen_view) {
    chosen = &*s.screen_view;
  } else {
    chosen = &*s.text_log;
  }
  s.display.emplace(*chosen, s.screen_view ? &*s.screen_view : nullptr,
                    [&s] { return keys_waiting(s); });

  if (s.settings_fd >= 0) {
    g_crash_settings_fd = s.settings_fd;
    g_crash_settings = s.saved_settings;
    g_crash_draw_fd = s.draw_fd;
  }
  g_break = 0;
  g_resized = 0;
  g_suspend = 0;
  g_continued = 0;
  g_end = 0;
  install_handlers(s);
  enter_raw_mode(s);
  // The run then ends at its first key, drawing nothing.
  if (ended_waiting_for_terminal(s)) s.draw_failed = true;
  take_type_ahead(s);
  if (s.screen_view) {
    const TerminalSize size = terminal_size(s.draw_fd);
    s.screen_view->start(size.rows, size.columns);
    s.display->prepare();
  }
}

void end_session(Session& s) {
  give_back_terminal(s);
  if (s.text_fd >= 0) flush_text(s);
  remove_handlers(s);
  g_crash_draw_fd = -1;
  g_crash_settings_fd = -1;
  if (g_wake_fd >= 0) close(g_wake_fd);
  g_wake_fd = -1;
  if (s.wake_read_fd >= 0) close(s.wake_read_fd);
  if (s.draw_fd_owned) close(s.draw_fd);
}

}  // namespace

int run_on_terminal(const std::function<void(Console&)>& program) {
  Session s;
  start_session(s);
  SessionKeyboard keyboard(s);
  Console console(*s.display, keyboard);
  int status = kStatusFailure;
  try {
    status = run_program(console, program);
  } catch (...) {
    end_session(s);
    throw;
  }
  // A SIGTERM or SIGHUP that came while the program was not reading a key.
  if (g_end != 0) status = 128 + g_end;
  // A run that stops early (a break, an error report, a signal) leaves
  // unread what was typed or pasted for it: it is discarded, so that it does
  // not reach the shell as commands.
  if (status != kStatusReport && s.interactive && s.raw) tcflush(s.key_fd, TCIFLUSH);
  end_session(s);
  return status;
}

}  // namespace console
