// A built program run in a pseudo-terminal, its output shown on a terminal
// emulator (libvterm), the way a user at an xterm would see it.
//
// A test starts the program at a terminal size, types bytes as a keyboard
// would send them, waits until the screen shows something, reads the cells,
// the rows and the cursor, resizes the terminal, sends signals and reads the
// exit status.  Standard input and standard output can be pipes instead of
// the terminal; then the test writes the input and reads the piped output.
// Every wait has a timeout, so a program that hangs fails the test instead of
// hanging it.
//
//   pty_harness::Session s(ONEWAY_PATH, {.rows = 24, .columns = 80});
//   ASSERT_TRUE(s.wait_for_text("Enter number of treatments - k?"));
//   s.type("2\r");
//   EXPECT_EQ(s.row(24), "...");
//   s.type("\x03");                           // Ctrl-C
//   EXPECT_EQ(s.wait_for_exit()->code, 130);
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace pty_harness {

using Milliseconds = std::chrono::milliseconds;
inline constexpr Milliseconds kTimeout{5000};

struct Options {
  int rows = 25;
  int columns = 80;
  // Standard input is a pipe that type() writes to (and close_input() ends),
  // not the terminal.
  bool pipe_input = false;
  // Standard output is a pipe whose bytes piped_output() gives, not the
  // terminal.
  bool pipe_output = false;
  // The pseudo-terminal is the program's controlling terminal: /dev/tty
  // opens, and Ctrl-C, Ctrl-Z, a resize and a hang-up reach the program.
  // With both pipes and no controlling terminal the program runs with no
  // terminal at all.
  bool controlling_terminal = true;
  // Standard error is the terminal (for a shell); otherwise a pipe whose
  // bytes error_output() gives.
  bool error_to_terminal = false;
  std::vector<std::string> arguments = {};
  // NAME=value entries added to (or replacing in) the test's environment;
  // TERM is xterm-256color unless set here.
  std::vector<std::string> environment = {};
};

struct ExitStatus {
  bool exited = false;  // ended by exit(); otherwise killed by `signal`
  int code = -1;        // the exit status, when exited
  int signal = 0;       // the signal that killed it, when not exited
};

struct Cursor {
  int row = 1;     // 1-based
  int column = 1;  // 1-based
  bool visible = true;
  // DECSCUSR shape as libvterm reports it: 1 block, 2 underline, 3 bar.
  int shape = 1;
};

class Session {
 public:
  // Starts `program` with the options; the test fails (throws) when that is
  // impossible.
  explicit Session(const std::string& program, Options options = {});
  ~Session();  // kills the program if it still runs
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Sends bytes to the program's input, as fast as it takes them, while its
  // output keeps being read.  To the input pipe when there is one, else to
  // the terminal's keyboard.
  void type(std::string_view bytes);
  // Sends bytes from the terminal's keyboard even when input is a pipe
  // (Ctrl-C there is a break).
  void type_on_terminal(std::string_view bytes);
  // Ends the input pipe.
  void close_input();
  // The reader of the output pipe goes away.
  void close_output();
  // The terminal stops taking output, as a paused pane or a flow-controlled
  // line does, and takes it again.
  void pause_output();
  void resume_output();
  // The terminal goes away: its master side is closed.  The screen stays as
  // it was.
  void hang_up();
  // The terminal changes size (the program gets SIGWINCH).
  void resize(int rows, int columns);
  void send_signal(int signal_number);

  // Reads the program's output until `done()` holds; false when the timeout
  // passes first.
  bool wait_until(const std::function<bool()>& done, Milliseconds timeout = kTimeout);
  // Until `text` stands on some row of the screen.
  bool wait_for_text(std::string_view text, Milliseconds timeout = kTimeout);
  // Until the program ends; its status, or nothing when it still runs after
  // the timeout.  All it wrote is read.
  std::optional<ExitStatus> wait_for_exit(Milliseconds timeout = kTimeout);
  bool running() const { return !exit_; }
  // Reads what has arrived for up to `time`, whatever it is.
  void settle(Milliseconds time);

  // The terminal screen.  Rows and columns count from 1.
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  char32_t cell(int row, int column) const;  // a blank cell is U+0020
  std::string row(int row) const;            // UTF-8, trailing blanks removed
  std::vector<std::string> screen() const;   // every row
  // The rows joined by '\n', trailing empty rows removed.
  std::string screen_text() const;
  Cursor cursor() const;
  int bells() const { return bells_; }
  // The program switched to the alternate screen at some time.
  bool used_alternate_screen() const { return used_altscreen_; }

  // The terminal's settings as the program's side of it has them now, and
  // as they were before the program started.
  termios terminal_settings() const;
  const termios& initial_settings() const { return initial_settings_; }
  // Everything the program wrote to the terminal, and to the output pipe.
  const std::string& terminal_output() const { return terminal_output_; }
  const std::string& piped_output() const { return piped_output_; }
  // What the program wrote to standard error, when it is a pipe.
  const std::string& error_output() const { return error_output_; }
  // Bytes typed at the terminal that nobody has read; after the program has
  // ended they would be the next reader's (the shell's) input.
  std::string unread_input();
  // How many of them there are, leaving them there.
  int unread_input_count() const;
  pid_t pid() const { return pid_; }

 private:
  void read_available(Milliseconds wait);
  void write_bytes(int fd, std::string_view bytes);
  void reap(bool block);
  friend struct TerminalCallbacks;

  int rows_, columns_;
  pid_t pid_ = -1;
  int master_fd_ = -1;
  int slave_fd_ = -1;  // held open: the settings stay readable, output stays readable
  int input_fd_ = -1;  // the write end of the input pipe
  int output_fd_ = -1;
  int error_fd_ = -1;
  VTerm* vt_ = nullptr;
  VTermScreen* vt_screen_ = nullptr;
  int bells_ = 0;
  bool cursor_visible_ = true;
  int cursor_shape_ = 1;
  bool used_altscreen_ = false;
  std::string terminal_output_;
  std::string piped_output_;
  std::string error_output_;
  std::optional<ExitStatus> exit_;
  termios initial_settings_{};
};

// What /proc tells of a process: its state letter ('S' sleeping, 'T'
// stopped, 'Z' ended and not yet reaped; 0 when it is gone), the name of
// the program it runs, its children,
// whether a signal waits to be delivered to it, and how often it has given
// up the processor (it stopped or slept).
char process_state(pid_t pid);
std::string process_name(pid_t pid);
std::vector<pid_t> children_of(pid_t pid);
bool signal_pending(pid_t pid, int signal_number);
long voluntary_switches(pid_t pid);

// The same settings: every flag, every control character and the speeds.
bool same_settings(const termios& a, const termios& b);

// The UTF-8 of a code point.
std::string utf8(char32_t ch);

}  // namespace pty_harness
