#include "console/terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "console/terminal/crash_restore.h"

namespace console {

namespace signals_internal {
volatile std::sig_atomic_t g_came = 0;
}  // namespace signals_internal

namespace {

volatile std::sig_atomic_t g_break = 0;      // Ctrl-C: the break flag
volatile std::sig_atomic_t g_resized = 0;    // SIGWINCH
volatile std::sig_atomic_t g_suspend = 0;    // Ctrl-Z
volatile std::sig_atomic_t g_continued = 0;  // SIGCONT
volatile std::sig_atomic_t g_end = 0;        // the signal that ends the run
// The session is over and its handlers were left for the process's end.
volatile std::sig_atomic_t g_left = 0;
int g_wake_fd = -1;                          // write end of the wake pipe

// After the session, a handler left in place takes the default action: it
// gives the signal its default disposition back and raises it again, which
// acts once the handler returns.
bool act_by_default(int signal_number) {
  if (g_left == 0) return false;
  const int saved = errno;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  raise(signal_number);
  errno = saved;
  return true;
}

void wake() {
  if (g_wake_fd < 0) return;
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = write(g_wake_fd, &byte, 1);
}

void record(volatile std::sig_atomic_t& flag, std::sig_atomic_t value) {
  const int saved = errno;
  flag = value;
  signals_internal::g_came = 1;
  wake();
  errno = saved;
}

void on_break(int signal_number) {
  if (act_by_default(signal_number)) return;
  record(g_break, 1);
}
void on_resize(int) {
  record(g_resized, 1);
}
void on_suspend(int signal_number) {
  if (act_by_default(signal_number)) return;
  record(g_suspend, 1);
}
void on_continue(int) {
  record(g_continued, 1);
}
void on_end(int signal_number) {
  if (act_by_default(signal_number)) return;
  // The first ending counts.
  if (g_end == 0) record(g_end, signal_number);
}

void on_crash(int signal_number) {
  give_back_after_crash();
  // The handler was reset on entry (SA_RESETHAND): the default action follows.
  raise(signal_number);
}

// Signals whose default action ends the process, handled in the main flow.
constexpr int kEndSignals[] = {
    SIGTERM,   SIGHUP,  SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
    SIGPROF,   SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Signals that end the process at once (a fault, an abort, a quit): the
// handler gives the terminal back.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                 SIGABRT, SIGQUIT, SIGSYS, SIGTRAP};

}  // namespace

SessionSignals::SessionSignals(SignalPlan plan) : process_ends_(plan.process_ends) {
  g_left = 0;
  signals_internal::g_came = 0;
  g_break = 0;
  g_resized = 0;
  g_suspend = 0;
  g_continued = 0;
  g_end = 0;
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
    wake_read_fd_ = wake[0];
    wake_write_fd_ = wake[1];
    g_wake_fd = wake_write_fd_;
  }
  // Held back while the handlers change: one that comes meanwhile finds
  // the handler it is to find, or is dropped if it stays ignored.
  sigset_t all;
  sigfillset(&all);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &all, &before);
  install(SIGINT, on_break, SA_RESTART);
  // Not restarted: an ending ends the wait of a background start for the
  // terminal.
  for (const int sig : kEndSignals) install(sig, on_end, 0);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, on_end, 0);
  install(SIGPIPE, SIG_IGN, 0);
  if (plan.terminal) {
    install(SIGTSTP, on_suspend, SA_RESTART);
    install(SIGCONT, on_continue, SA_RESTART);
    for (const int sig : kCrashSignals) install(sig, on_crash, SA_RESETHAND | SA_NODEFER);
  }
  if (plan.resize) install(SIGWINCH, on_resize, SA_RESTART);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

SessionSignals::~SessionSignals() {
  // Left for the process's end, the handlers that replaced a default action
  // take it from now on (SIGWINCH's and SIGCONT's, to do nothing more, need
  // no change; a crash handler resets itself as it runs).  SIGPIPE's SIG_IGN
  // does not, nor does a handler over one from before the session.
  if (process_ends_) g_left = 1;
  while (saved_count_ > 0) {
    const Saved& saved = saved_[--saved_count_];
    const bool was_default = (saved.action.sa_flags & SA_SIGINFO) == 0 &&
                             saved.action.sa_handler == SIG_DFL &&
                             saved.signal_number != SIGPIPE;
    if (process_ends_ && was_default) continue;
    sigaction(saved.signal_number, &saved.action, nullptr);
  }
  g_wake_fd = -1;
  if (wake_write_fd_ >= 0) close(wake_write_fd_);
  if (wake_read_fd_ >= 0) close(wake_read_fd_);
}

void SessionSignals::install(int signal_number, void (*handler)(int), int flags) {
  if (saved_count_ == static_cast<int>(sizeof saved_ / sizeof saved_[0])) return;
  Saved& saved = saved_[saved_count_];
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // A crash handler gives the terminal back also from the background.
  if (handler == on_crash) sigaddset(&action.sa_mask, SIGTTOU);
  action.sa_flags = flags;
  // One call that installs and tells what was there.
  if (sigaction(signal_number, &action, &saved.action) != 0) return;
  // A signal ignored from the start (nohup, a shell without job control)
  // stays ignored.
  if (saved.action.sa_handler == SIG_IGN && signal_number != SIGPIPE) {
    sigaction(signal_number, &saved.action, nullptr);
    return;
  }
  saved.signal_number = signal_number;
  ++saved_count_;
}

bool SessionSignals::take_break() {
  if (g_break == 0) return false;
  g_break = 0;
  return true;
}

bool SessionSignals::break_waiting() const {
  return g_break != 0;
}

bool SessionSignals::take_suspend() {
  if (g_suspend == 0) return false;
  g_suspend = 0;
  return true;
}

bool SessionSignals::take_continued() {
  if (g_continued == 0) return false;
  g_continued = 0;
  return true;
}

bool SessionSignals::take_resized() {
  if (g_resized == 0) return false;
  g_resized = 0;
  return true;
}

namespace signals_internal {

bool flags_pending() {
  const auto any = [] {
    return g_break != 0 || g_resized != 0 || g_suspend != 0 || g_continued != 0 || g_end != 0;
  };
  if (any()) return true;
  // All taken: the mark goes.  A handler that ran since the look above set
  // its flag before the mark, so a second look finds it.
  g_came = 0;
  if (!any()) return false;
  g_came = 1;
  return true;
}

}  // namespace signals_internal

int SessionSignals::end_signal() const {
  return g_end;
}

void drain_wake_pipe(int fd) {
  if (fd < 0) return;
  char bytes[64];
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
}

bool ends_with_exit_status(int signal_number) {
  return signal_number == SIGTERM || signal_number == SIGHUP;
}

void end_by_signal(int signal_number) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
  // Not ended by it after all (it was blocked elsewhere): the status a
  // shell would show.
  std::_Exit(128 + signal_number);
}

void stop_process() {
  struct sigaction ours {};
  sigaction(SIGTSTP, nullptr, &ours);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, nullptr);
  raise(SIGTSTP);  // stopped here until SIGCONT
  sigaction(SIGTSTP, &ours, nullptr);
}

TerminalOutputAllowed::TerminalOutputAllowed() {
  sigset_t ttou;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &saved_);
}

TerminalOutputAllowed::~TerminalOutputAllowed() {
  sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

}  // namespace console
