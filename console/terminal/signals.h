// The signals of a session, and the wake pipe their handlers write to.
//
// A handler only records what happened, in a flag and a byte on the wake
// pipe that ends any wait of the session (for a key, or for a stalled
// terminal to take output); everything it asks for (a break key, a resize,
// a suspend, the end of the run) is done in the main flow.  The exception
// is a crash: the process is about to die, so its handler gives the terminal
// back itself (crash_restore.h) before the default action runs.
//
// Every signal whose default action ends the process is taken over, except
// SIGKILL and SIGSTOP, which cannot be, and SIGPIPE, which is ignored so
// that a write to a reader that went away fails instead.  A signal that was
// ignored when the program started (nohup) stays ignored.
#pragma once

#include <signal.h>

#include <csignal>

namespace console {

namespace signals_internal {
// Set by every handler after its own flag: a signal came since the flags
// were last found all taken.
extern volatile std::sig_atomic_t g_came;
// Whether one of the flags is set; clears g_came when none is.
bool flags_pending();
}  // namespace signals_internal

struct SignalPlan {
  // A terminal's settings are changed: job control, and the crash signals
  // give it back.
  bool terminal = false;
  // The screen is drawn on a terminal: its size changes are followed.
  bool resize = false;
  // The process ends after the session: the handlers are not put back at
  // its end but act from then on as the actions they replaced, the default
  // ones (the signal's default action is taken); only the others (a
  // handler from before, SIGPIPE's) are put back.
  bool process_ends = false;
};

// Installs the handlers and makes the wake pipe; the destructor puts back
// the handlers that were there (SignalPlan::process_ends: those that are
// not the default) and closes the pipe.  One at a time.
class SessionSignals {
 public:
  explicit SessionSignals(SignalPlan plan);
  ~SessionSignals();
  SessionSignals(const SessionSignals&) = delete;
  SessionSignals& operator=(const SessionSignals&) = delete;

  // The read end of the wake pipe, -1 when none could be made.
  int wake_fd() const { return wake_read_fd_; }

  // Taken once each: Ctrl-C, Ctrl-Z, SIGCONT, SIGWINCH.
  bool take_break();
  bool take_suspend();
  bool take_continued();
  bool take_resized();
  // A break is waiting to be taken (it stays).
  bool break_waiting() const;
  // One of these is waiting to be taken (the end included).  One look at
  // one flag while no signal has come.
  bool pending() const { return signals_internal::g_came != 0 && signals_internal::flags_pending(); }
  // The signal that ends the run (SIGTERM, SIGHUP, SIGUSR1, ...), 0 before
  // one came.  It stays.
  int end_signal() const;

 private:
  struct Saved {
    int signal_number;
    struct sigaction action;
  };
  void install(int signal_number, void (*handler)(int), int flags);

  // Only the first saved_count_ are set: the rest is never read, and left
  // unwritten (eleven KiB of stack not touched at every start).
  Saved saved_[72];
  int saved_count_ = 0;
  bool process_ends_ = false;
  int wake_read_fd_ = -1;
  int wake_write_fd_ = -1;
};

// Empties the wake pipe.
void drain_wake_pipe(int fd);

// An ending by SIGTERM or SIGHUP exits with status 128 + the signal; after
// any other, the process ends by the signal itself once all is given back.
bool ends_with_exit_status(int signal_number);
// Ends the process by `signal_number` with its default action.
[[noreturn]] void end_by_signal(int signal_number);

// Stops the process as Ctrl-Z would, until it is continued.
void stop_process();

// Blocks SIGTTOU while it lives: the terminal is given back even by a
// process that is no longer in its foreground (a subshell of the pipeline
// that died of Ctrl-C hands the terminal to the shell at once), instead of
// being stopped there and left as a stopped job.
class TerminalOutputAllowed {
 public:
  TerminalOutputAllowed();
  ~TerminalOutputAllowed();
  TerminalOutputAllowed(const TerminalOutputAllowed&) = delete;
  TerminalOutputAllowed& operator=(const TerminalOutputAllowed&) = delete;

 private:
  sigset_t saved_{};
};

}  // namespace console
