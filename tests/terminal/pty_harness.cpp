/*
 * Runs a program on a pseudo-terminal and lets a test type to it, signal it and inspect what it
 * draws. Bytes read from the master side are kept raw and also fed to libvterm, whose callbacks
 * record bells, cursor state and use of the alternate screen in the Session. No thread works in
 * the background: the screen and the captured output advance when a waiting, writing or similar
 * method reads what has arrived. The exit status is collected once and then guards against
 * signalling a process id that is no longer the program's. Free functions add facts from /proc,
 * such as process state and pending signals.
 */
#include "tests/terminal/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace pty_harness {
namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so call it directly after the failing call, before anything else can overwrite the
// value.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// read_into loops until read reports EAGAIN; on a blocking descriptor that loop would hang once
// the data ran out.
void set_nonblocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// The -1 marks the descriptor as closed for the other methods, and makes a second call harmless.
void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

std::string name_of(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

// Inherited variables come first, minus those that the options name, then the options' own. With
// TERM=dumb in the options, the inherited TERM is dropped and the xterm-256color default is not
// added.
std::vector<std::string> child_environment(const Options& options) {
  std::vector<std::string> added = options.environment;
  const bool term_given = std::any_of(added.begin(), added.end(),
                                      [](const std::string& e) { return name_of(e) == "TERM"; });
  if (!term_given) added.push_back("TERM=xterm-256color");
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const bool replaced = std::any_of(added.begin(), added.end(), [&](const std::string& a) {
      return name_of(a) == name_of(entry);
    });
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), added.begin(), added.end());
  return env;
}

// The pointers refer into `strings`, which must outlive them and stay unchanged. The final null
// ends the list, as execve requires.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads what `fd` holds now into `into`; closes it at its end.  True when
// something was read.
bool read_into(int& fd, std::string& into) {
  bool got = false;
  char bytes[16384];
  for (;;) {
    const ssize_t n = read(fd, bytes, sizeof bytes);
    if (n > 0) {
      into.append(bytes, static_cast<std::size_t>(n));
      got = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Drained for now but still open, so the descriptor is kept.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return got;
    close_fd(fd);  // the end, or the terminal is gone (EIO)
    return got;
  }
}

}  // namespace

// Encodes one code point in one to four bytes. U+20AC takes the three-byte branch: 0xE0|2, 0x80|2,
// 0x80|0x2C, giving E2 82 AC.
std::string utf8(char32_t ch) {
  std::string out;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
  return out;
}

// What libvterm reports besides the cells.
struct TerminalCallbacks {
  static int bell(void* user) {
    ++static_cast<Session*>(user)->bells_;
    return 1;
  }
  static int settermprop(VTermProp property, VTermValue* value, void* user) {
    auto* s = static_cast<Session*>(user);
    switch (property) {
      case VTERM_PROP_CURSORVISIBLE:
        s->cursor_visible_ = value->boolean != 0;
        break;
      case VTERM_PROP_CURSORSHAPE:
        s->cursor_shape_ = value->number;
        break;
      case VTERM_PROP_ALTSCREEN:
        // Set on entry and not cleared on return to the main screen, so a test can still ask after
        // the program has left it.
        if (value->boolean) s->used_altscreen_ = true;
        break;
      default:
        break;
    }
    return 1;
  }
  // The terminal's answers to queries go back to the program as input.
  static void answer(const char* bytes, size_t length, void* user) {
    auto* s = static_cast<Session*>(user);
    // read_into may close the master in the same pass that delivered the query, so an answer can
    // find no descriptor.
    if (s->master_fd_ >= 0) {
      [[maybe_unused]] const ssize_t n = write(s->master_fd_, bytes, length);
    }
  }
};

Session::Session(const std::string& program, Options options)
    : rows_(options.rows), columns_(options.columns) {
  // A write to a program that has ended must fail, not end the test.
  signal(SIGPIPE, SIG_IGN);

  // O_CLOEXEC keeps the master out of the program. A copy there would keep the terminal alive
  // after hang_up closes this one.
  master_fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_fd_ < 0) fail("posix_openpt");
  if (grantpt(master_fd_) != 0 || unlockpt(master_fd_) != 0) fail("grantpt");
  char slave_name[128];
  if (ptsname_r(master_fd_, slave_name, sizeof slave_name) != 0) fail("ptsname");
  // The size is set before the fork, so the program's first size query already gets these rows and
  // columns.
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  if (ioctl(master_fd_, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
  // The harness keeps its own slave descriptor open. The terminal then outlives the program, and
  // its settings and unread input can still be examined.
  slave_fd_ = open(slave_name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_fd_ < 0) fail("open the terminal");
  if (tcgetattr(slave_fd_, &initial_settings_) != 0) fail("tcgetattr");

  int input[2] = {-1, -1}, output[2] = {-1, -1}, error[2] = {-1, -1};
  if (options.pipe_input && pipe2(input, O_CLOEXEC) != 0) fail("pipe");
  if (options.pipe_output && pipe2(output, O_CLOEXEC) != 0) fail("pipe");
  // Made even when errors go to the terminal. In that case no write end survives the exec, and
  // error_fd_ soon reads its end and is closed.
  if (pipe2(error, O_CLOEXEC) != 0) fail("pipe");

  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  vt_screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer to this table. It also keeps `this`, so the Session
  // must stay at its address while vt_ lives.
  static VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = &TerminalCallbacks::settermprop;
    c.bell = &TerminalCallbacks::bell;
    return c;
  }();
  vterm_screen_set_callbacks(vt_screen_, &callbacks, this);
  vterm_screen_enable_altscreen(vt_screen_, 1);
  // Resetting after the callbacks are set lets the initial cursor properties reach this session.
  vterm_screen_reset(vt_screen_, 1);
  vterm_output_set_callback(vt_, &TerminalCallbacks::answer, this);

  // Everything the child needs is made before the fork.
  std::vector<std::string> args{program};
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> env = child_environment(options);
  std::vector<char*> argv = c_strings(args);
  std::vector<char*> envp = c_strings(env);

  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    // Only a session leader without a controlling terminal can acquire one, so this must come
    // before TIOCSCTTY.
    setsid();
    int tty = -1;
    if (options.controlling_terminal) {
      tty = open(slave_name, O_RDWR);
      ioctl(tty, TIOCSCTTY, 0);
    } else {
      // Without O_NOCTTY, opening a terminal as session leader could make it the controlling one.
      tty = open(slave_name, O_RDWR | O_NOCTTY);
    }
    // dup2 clears close-on-exec on the copy, so descriptors 0 to 2 survive the exec while the pipe
    // originals close by themselves.
    dup2(options.pipe_input ? input[0] : tty, 0);
    dup2(options.pipe_output ? output[1] : tty, 1);
    dup2(options.error_to_terminal ? tty : error[1], 2);
    // This descriptor lacks O_CLOEXEC and must be closed by hand, unless it is itself one of the
    // standard three.
    if (tty > 2) close(tty);
    // Ignored signals stay ignored across execve, so the SIGPIPE setting above would otherwise
    // leak into the program. The blocked mask, cleared below, is inherited likewise.
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    const rlimit no_core{0, 0};  // a crash a test provokes leaves no core file
    setrlimit(RLIMIT_CORE, &no_core);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Returns only on failure, which the test then sees as exit code 127. _exit avoids running the
    // test process's exit handlers in the child.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }

  if (options.pipe_input) {
    close(input[0]);
    input_fd_ = input[1];
    set_nonblocking(input_fd_);
  }
  if (options.pipe_output) {
    close(output[1]);
    output_fd_ = output[0];
    set_nonblocking(output_fd_);
  }
  // While the parent held a write end, the pipe would never report its end, and wait_for_exit
  // waits for that.
  close(error[1]);
  error_fd_ = error[0];
  set_nonblocking(error_fd_);
  set_nonblocking(master_fd_);
}

// A program still running is killed and then reaped with a blocking wait, so no zombie is left
// behind.
Session::~Session() {
  if (!exit_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    reap(true);
  }
  close_fd(master_fd_);
  close_fd(slave_fd_);
  close_fd(input_fd_);
  close_fd(output_fd_);
  close_fd(error_fd_);
  if (vt_ != nullptr) vterm_free(vt_);
}

// Waits at most `wait` for the first activity, then drains each open descriptor, ready or not,
// since they are non-blocking. With a wait of zero it just collects what is there.
void Session::read_available(Milliseconds wait) {
  pollfd fds[3];
  int n = 0;
  for (const int fd : {master_fd_, output_fd_, error_fd_}) {
    if (fd >= 0) fds[n++] = pollfd{fd, POLLIN, 0};
  }
  if (n == 0) return;
  if (poll(fds, static_cast<nfds_t>(n), static_cast<int>(wait.count())) <= 0) return;
  if (master_fd_ >= 0) {
    // Only the bytes added in this pass go to libvterm; feeding earlier ones again would draw them
    // twice.
    const std::size_t before = terminal_output_.size();
    read_into(master_fd_, terminal_output_);
    if (terminal_output_.size() > before) {
      vterm_input_write(vt_, terminal_output_.data() + before, terminal_output_.size() - before);
    }
  }
  if (output_fd_ >= 0) read_into(output_fd_, piped_output_);
  if (error_fd_ >= 0) read_into(error_fd_, error_output_);
}

// Fills exit_ once. While the program runs, the non-blocking form gets 0 from waitpid and changes
// nothing; a merely stopped program counts as running.
void Session::reap(bool block) {
  if (exit_ || pid_ <= 0) return;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r != pid_) return;
  ExitStatus e;
  if (WIFEXITED(status)) {
    e.exited = true;
    e.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    e.signal = WTERMSIG(status);
  }
  exit_ = e;
}

// Keeps reading output between writes. Otherwise the program could block on a full output buffer
// while the harness waits for it to take input.
void Session::write_bytes(int fd, std::string_view bytes) {
  // One deadline covers the whole call, but it is checked only when a write accepts nothing.
  const auto deadline = Clock::now() + 2 * kTimeout;
  while (!bytes.empty() && fd >= 0) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      read_available(Milliseconds(0));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return;  // the reader has gone
    if (Clock::now() > deadline) throw std::runtime_error("the program takes no more input");
    // Full: read the program's output while it works through the input.
    pollfd fds[4];
    int count = 0;
    fds[count++] = pollfd{fd, POLLOUT, 0};
    for (const int other : {master_fd_, output_fd_, error_fd_}) {
      if (other >= 0) fds[count++] = pollfd{other, POLLIN, 0};
    }
    // The 50 ms limit lets reap notice an exit even if no descriptor wakes the poll.
    poll(fds, static_cast<nfds_t>(count), 50);
    read_available(Milliseconds(0));
    reap(false);
    if (exit_) return;
  }
}

// Uses the input pipe while it is open, otherwise the terminal; after close_input, typing
// therefore goes to the terminal.
void Session::type(std::string_view bytes) {
  write_bytes(input_fd_ >= 0 ? input_fd_ : master_fd_, bytes);
}

// These bytes pass through the terminal's line handling, so 0x03 can become SIGINT if the settings
// allow it.
void Session::type_on_terminal(std::string_view bytes) {
  write_bytes(master_fd_, bytes);
}

void Session::close_input() {
  close_fd(input_fd_);
}

// Output already written is collected first. Later writes by the program hit a pipe without a
// reader.
void Session::close_output() {
  read_available(Milliseconds(0));
  close_fd(output_fd_);
}

// Suspends output on the terminal itself, so the program's writes to it can block until
// resume_output.
void Session::pause_output() {
  read_available(Milliseconds(0));
  tcflow(slave_fd_, TCOOFF);
}

void Session::resume_output() {
  tcflow(slave_fd_, TCOON);
}

// Output must be read before the close, because it cannot be fetched afterwards.
void Session::hang_up() {
  read_available(Milliseconds(0));
  close_fd(master_fd_);
}

// Pending output is interpreted at the old size first. libvterm is resized before the kernel is
// told, so the redraw prompted by SIGWINCH meets a screen of the new size.
void Session::resize(int rows, int columns) {
  read_available(Milliseconds(0));
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (master_fd_ >= 0) ioctl(master_fd_, TIOCSWINSZ, &size);
}

void Session::send_signal(int signal_number) {
  // After reaping, the process id may belong to some other process.
  if (!exit_) kill(pid_, signal_number);
}

// Tests `done` before the deadline, so even a zero timeout gets one test. Waits are cut to 20 ms
// so that exits, and conditions not tied to output, are noticed: with 500 ms left it waits 20,
// with 7 left it waits 7.
bool Session::wait_until(const std::function<bool()>& done, Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    const auto now = Clock::now();
    if (now >= deadline) return false;
    reap(false);
    // Sampled before the read, so output is judged finished only if a read made after the exit
    // brought nothing.
    const bool ended = exit_.has_value();
    const std::size_t before =
        terminal_output_.size() + piped_output_.size() + error_output_.size();
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - now);
    read_available(std::min(left, Milliseconds(ended ? 0 : 20)));
    const std::size_t after = terminal_output_.size() + piped_output_.size() + error_output_.size();
    // Nothing more will come from a program that has ended.
    if (ended && after == before) return done();
  }
}

// Looks within single rows, so text wrapped over two rows is not found, nor are trailing blanks
// that row() strips.
bool Session::wait_for_text(std::string_view text, Milliseconds timeout) {
  return wait_until(
      [&] {
        for (int r = 1; r <= rows_; ++r) {
          if (row(r).find(text) != std::string::npos) return true;
        }
        return false;
      },
      timeout);
}

// Gives nullopt if the program outlives the timeout. After an exit it goes on reading for up to a
// second, until the pipes have closed and nothing more arrives; the limit matters when a
// descendant keeps a pipe open.
std::optional<ExitStatus> Session::wait_for_exit(Milliseconds timeout) {
  wait_until(
      [&] {
        reap(false);
        return exit_.has_value();
      },
      timeout);
  if (!exit_) return std::nullopt;
  // What is still on its way: the terminal holds it, the pipes until their end.
  const auto deadline = Clock::now() + Milliseconds(1000);
  std::size_t before;
  do {
    before = terminal_output_.size() + piped_output_.size() + error_output_.size();
    read_available(Milliseconds(output_fd_ >= 0 || error_fd_ >= 0 ? 10 : 0));
  } while ((terminal_output_.size() + piped_output_.size() + error_output_.size() > before ||
            output_fd_ >= 0 || error_fd_ >= 0) &&
           Clock::now() < deadline);
  return exit_;
}

// Lets the full time pass. The loop is needed because read_available returns at the first output.
void Session::settle(Milliseconds time) {
  const auto deadline = Clock::now() + time;
  while (Clock::now() < deadline) {
    read_available(std::chrono::duration_cast<Milliseconds>(deadline - Clock::now()));
    reap(false);
  }
}

// Rows and columns count from 1, while libvterm counts from 0. Positions off the screen and empty
// cells both read as a space.
char32_t Session::cell(int row, int column) const {
  VTermScreenCell c{};
  VTermPos pos{row - 1, column - 1};
  if (vterm_screen_get_cell(vt_screen_, pos, &c) == 0 || c.chars[0] == 0) return U' ';
  return c.chars[0];
}

std::string Session::row(int row) const {
  std::string text;
  for (int c = 1; c <= columns_; ++c) text += utf8(cell(row, c));
  // For "ab  " the last non-blank is at 1, so erasing starts at 2. For a blank row npos + 1 wraps
  // to 0 and the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> Session::screen() const {
  std::vector<std::string> rows;
  for (int r = 1; r <= rows_; ++r) rows.push_back(row(r));
  return rows;
}

// Drops blank rows at the bottom but keeps inner ones: "a", "", "b", "" becomes "a\n\nb".
std::string Session::screen_text() const {
  std::vector<std::string> rows = screen();
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) text += '\n';
    text += rows[i];
  }
  return text;
}

Cursor Session::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return Cursor{pos.row + 1, pos.col + 1, cursor_visible_, cursor_shape_};
}

// Takes the input away from the program. The zero-timeout poll guards the read, since slave_fd_ is
// blocking; in line mode only completed lines show up.
std::string Session::unread_input() {
  std::string unread;
  pollfd p{slave_fd_, POLLIN, 0};
  while (poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0) {
    char bytes[4096];
    const ssize_t n = read(slave_fd_, bytes, sizeof bytes);
    if (n <= 0) break;
    unread.append(bytes, static_cast<std::size_t>(n));
  }
  return unread;
}

// Counts without consuming, unlike unread_input.
int Session::unread_input_count() const {
  int count = 0;
  if (ioctl(slave_fd_, FIONREAD, &count) != 0) fail("FIONREAD");
  return count;
}

// Both ends share one set of settings, so changes made by the program are visible through
// slave_fd_.
termios Session::terminal_settings() const {
  termios t{};
  if (tcgetattr(slave_fd_, &t) != 0) fail("tcgetattr");
  return t;
}

char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return 0;
  // The name in parentheses may itself contain spaces or ')', so the last ')' is used. In "12 (a)
  // b) S 1", two characters past it is 'S'.
  return line[line.rfind(')') + 2];
}

std::string process_name(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// Lists children started by the main thread. The result is empty if the process is gone.
std::vector<pid_t> children_of(pid_t pid) {
  const std::string id = std::to_string(pid);
  std::ifstream file("/proc/" + id + "/task/" + id + "/children");
  std::vector<pid_t> children;
  for (pid_t child = 0; file >> child;) children.push_back(child);
  return children;
}

namespace {

// A field of /proc/PID/status, as its text.
std::string status_field(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // The colon stops a name from matching a longer one. The text returned still has its leading
    // blank, which the number parsers skip.
    if (line.rfind(name + ":", 0) == 0) return line.substr(name.size() + 1);
  }
  return {};
}

}  // namespace

// The masks are hexadecimal with signal n at bit n-1, so SIGTERM (15) is 0x4000. SigPnd holds
// signals for the thread, ShdPnd those for the whole process.
bool signal_pending(pid_t pid, int signal_number) {
  const unsigned long long bit = 1ULL << (signal_number - 1);
  for (const char* field : {"SigPnd", "ShdPnd"}) {
    const std::string mask = status_field(pid, field);
    if (!mask.empty() && (std::stoull(mask, nullptr, 16) & bit) != 0) return true;
  }
  return false;
}

// Returns -1 when the field cannot be read. An unchanged count between two calls suggests the
// process has not gone back to sleep in between.
long voluntary_switches(pid_t pid) {
  const std::string count = status_field(pid, "voluntary_ctxt_switches");
  return count.empty() ? -1 : std::stol(count);
}

// Compares by field because padding bytes in the structure could differ between equal settings.
bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc) &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace pty_harness
