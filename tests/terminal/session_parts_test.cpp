// The parts of a terminal session, in-process: the key reader's pause after
// an Esc and its held keys, frame pacing and the crash-restore bytes of the
// display, output that gives up on a stalled file, and a whole program run
// on piped input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/model/input.h"
#include "console/model/output.h"
#include "console/model/program.h"
#include "console/terminal/buffered_output.h"
#include "console/terminal/crash_restore.h"
#include "console/terminal/guarded_display.h"
#include "console/terminal/key_reader.h"
#include "console/terminal/piped_run.h"
#include "console/terminal/signals.h"
#include "console/terminal/terminal_display.h"

namespace {

using console::CursorShape;
using console::Key;
using console::Screen;

// A pipe; the session's wake pipe is non-blocking.
struct Pipe {
  int read_fd = -1;
  int write_fd = -1;
  explicit Pipe(int flags = 0) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | flags) != 0) throw std::runtime_error("pipe");
    read_fd = fds[0];
    write_fd = fds[1];
  }
  ~Pipe() {
    close_read();
    close_write();
  }
  void write(std::string_view bytes) const {
    ASSERT_EQ(::write(write_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  int unread() const {
    int count = 0;
    ioctl(read_fd, FIONREAD, &count);
    return count;
  }
  std::string read_all() const {
    std::string out;
    char bytes[65536];
    for (ssize_t n; (n = ::read(read_fd, bytes, sizeof bytes)) > 0;) {
      out.append(bytes, static_cast<std::size_t>(n));
      if (unread() == 0) break;
    }
    return out;
  }
  void close_read() {
    if (read_fd >= 0) close(read_fd);
    read_fd = -1;
  }
  void close_write() {
    if (write_fd >= 0) close(write_fd);
    write_fd = -1;
  }
};

const Key kEnterKey = Key::character(13);
const Key kEscKey = Key::character(27);
const Key kUp = Key::extended_key(console::ExtendedKey::up);

console::KeyDecoderSettings file_settings() {
  console::KeyDecoderSettings settings;
  settings.terminal = false;
  return settings;
}

// ---------------------------------------------------------------------------

// At a terminal, an Esc waits the pause for the rest of its sequence; alone,
// it is the Esc key once the pause has passed, by the clock or by a wait
// that nothing ended.
TEST(KeyReader, EscWaitsThePauseForTheRestOfItsKey) {
  Pipe keys, wake(O_NONBLOCK);
  long long now = 1000;
  console::KeyReader reader(keys.read_fd, wake.read_fd, {}, [&] { return now; });

  keys.write("\x1b");
  reader.wait();
  EXPECT_FALSE(reader.key_now().has_value());
  now += console::kEscPauseMs - 1;
  EXPECT_FALSE(reader.key_now().has_value());
  keys.write("[A");
  reader.wait();
  EXPECT_EQ(reader.key_now(), kUp);

  keys.write("\x1b");
  reader.wait();
  EXPECT_FALSE(reader.key_now().has_value());
  now += console::kEscPauseMs;
  EXPECT_EQ(reader.key_now(), kEscKey);

  // The clock stands still: the wait itself ends with the pause.
  keys.write("\x1b");
  reader.wait();
  EXPECT_FALSE(reader.key_now().has_value());
  reader.wait();
  EXPECT_EQ(reader.key_now(), kEscKey);
  EXPECT_FALSE(reader.key_now().has_value());
}

// From a file, held bytes wait for the next bytes however long it takes;
// the end of the input decides them, ends a last line and then says so.
TEST(KeyReader, FileBytesWaitForMoreAndTheEndEndsTheLastLine) {
  Pipe keys, wake(O_NONBLOCK);
  long long now = 0;
  console::KeyReader reader(keys.read_fd, wake.read_fd, file_settings(), [&] { return now; });
  keys.write("\x1b[");
  reader.wait();
  now += 10 * console::kEscPauseMs;
  EXPECT_FALSE(reader.key_now().has_value());
  keys.write("A7");
  reader.wait();
  EXPECT_EQ(reader.key_now(), kUp);
  EXPECT_EQ(reader.key_now(), Key::character('7'));
  EXPECT_FALSE(reader.key_now().has_value());
  keys.close_write();
  reader.wait();
  EXPECT_TRUE(reader.ended());
  EXPECT_EQ(reader.key_now(), kEnterKey);
  EXPECT_EQ(reader.key_now(), Key::end_of_input());
  EXPECT_FALSE(reader.keys_waiting());
}

// Held keys stay unread in the input while only the wake pipe ends a wait;
// released, they come in the order they were typed.
TEST(KeyReader, HeldKeysStayUnreadUntilReleased) {
  Pipe keys, wake(O_NONBLOCK);
  console::KeyReader reader(keys.read_fd, wake.read_fd, {}, [] { return 0LL; });
  reader.hold(true);
  keys.write("2\r1\r");
  EXPECT_TRUE(reader.keys_waiting());
  EXPECT_FALSE(reader.key_now().has_value());
  wake.write("w");  // a signal, say a resize
  reader.wait();
  EXPECT_EQ(keys.unread(), 4);
  EXPECT_EQ(wake.unread(), 0);

  reader.hold(false);
  reader.wait();
  std::vector<Key> got;
  while (const auto key = reader.key_now()) got.push_back(*key);
  EXPECT_EQ(got,
            (std::vector<Key>{Key::character('2'), kEnterKey, Key::character('1'), kEnterKey}));
}

// ---------------------------------------------------------------------------

// What a display is asked to show, in order.
struct ShowRecorder final : console::Display {
  std::vector<int> shown_columns;
  void scrolling(const Screen&) override {}
  void clearing(const Screen&) override {}
  void beep() override {}
  void show(const Screen& s, CursorShape) override { shown_columns.push_back(s.column); }
  void finish(const Screen&) override {}
};

// While keys are waiting, a show is drawn at most once per frame; the held
// one is drawn when the program is about to wait, or as soon as no key is
// waiting.  What is drawn is the latest screen.
TEST(GuardedDisplay, FramePacingWhileKeysKeepComing) {
  ShowRecorder inner;
  long long now = 5000;
  bool keys_waiting = true;
  console::GuardedDisplay display(
      nullptr, &inner, [&] { return now; }, [&] { return keys_waiting; }, [](std::string_view) {},
      [] {});
  Screen screen;
  auto show_at = [&](int column) {
    screen.column = column;
    display.show(screen, CursorShape::underline);
  };
  show_at(2);  // the first one is drawn
  now += 5;
  show_at(3);
  now += console::kFrameMs - 6;
  show_at(4);
  EXPECT_EQ(inner.shown_columns, (std::vector<int>{2}));
  now += 1;
  show_at(5);  // a frame since the last one
  EXPECT_EQ(inner.shown_columns, (std::vector<int>{2, 5}));
  now += 1;
  show_at(6);
  display.show_held();
  display.show_held();  // nothing more is held
  EXPECT_EQ(inner.shown_columns, (std::vector<int>{2, 5, 6}));
  keys_waiting = false;
  now += 1;
  show_at(7);
  EXPECT_EQ(inner.shown_columns, (std::vector<int>{2, 5, 6, 7}));
}

// Whenever bytes of the view go to the terminal, the bytes a crash would
// give the terminal back with are already those of the screen being sent:
// after the crash the cursor stands where that screen's cursor stands, and
// a fresh line starts under a prompt.
TEST(GuardedDisplay, CrashBytesArePreparedBeforeTheScreenIsSent) {
  Pipe crash_output;
  console::set_crash_output(crash_output.write_fd, -1);
  console::arm_crash_settings(crash_output.write_fd, termios{});  // not a terminal: unchanged

  std::string collected;
  console::TerminalDisplay view([&](std::string_view bytes) { collected.append(bytes); });
  std::vector<std::string> crashed;  // what a crash at each send gives back
  std::vector<std::string> expected;
  console::GuardedDisplay display(
      &view, nullptr, [] { return 0LL; }, [] { return false; },
      [&](std::string_view bytes) { collected.append(bytes); },
      [&] {
        console::give_back_after_crash();
        crashed.push_back(crash_output.read_all());
        collected.clear();
      });
  Screen screen;
  console::NullDisplay quiet;
  display.start(25, 80);
  for (const char ch : std::string("k? 12")) console::write_char(screen, quiet, ch);
  display.show(screen, CursorShape::underline);
  expected.push_back(view.restore_bytes() + "\r\n");
  console::line_end(screen, quiet);
  display.show(screen, CursorShape::hidden);
  expected.push_back(view.restore_bytes());
  console::disarm_crash_settings();
  console::set_crash_output(-1, -1);

  ASSERT_EQ(crashed.size(), 3u);  // the start, and each show
  EXPECT_EQ(crashed[1], "\x18" + expected[0]);
  EXPECT_NE(crashed[1].find("\x1b[1;6H"), std::string::npos);  // after "k? 12"
  EXPECT_EQ(crashed[2], "\x18" + expected[1]);
  EXPECT_NE(crashed[2].find("\x1b[2H"), std::string::npos);  // the start of row 2

  // The end gives the same bytes back, for the sender to send.
  display.give_back_at_end();
  EXPECT_EQ(collected, view.restore_bytes());
}

// ---------------------------------------------------------------------------

// Fills the pipe until it takes no more.
void fill(const Pipe& p) {
  fcntl(p.write_fd, F_SETFL, fcntl(p.write_fd, F_GETFL) | O_NONBLOCK);
  const std::string block(4096, 'f');
  while (::write(p.write_fd, block.data(), block.size()) > 0) {
  }
  fcntl(p.write_fd, F_SETFL, fcntl(p.write_fd, F_GETFL) & ~O_NONBLOCK);
}

// A file that takes no more holds the output only until the run is told to
// end (the wake pipe ends the wait); what comes after is dropped, except
// the last try on the way out, which is bounded.  The file gets its flags
// back.
TEST(BufferedOutput, GivesUpOnAStalledFileWhenTheRunEnds) {
  Pipe out, wake(O_NONBLOCK);
  fill(out);
  const int flags = fcntl(out.write_fd, F_GETFL);
  int end_asked = 0;
  {
    console::BufferedOutput output(out.write_fd, {wake.read_fd, [&] { return ++end_asked > 1; }});
    output.append("stalled");
    wake.write("w");  // the signal that ends the run
    output.flush();
    EXPECT_EQ(end_asked, 2);
    EXPECT_FALSE(output.failed());
    output.append("late");
    output.flush();
    output.append("last");
    output.flush_within(20);  // still full: given up after the try
    output.append("restore");
    const std::string before = out.read_all();
    EXPECT_EQ(before.find_first_not_of('f'), std::string::npos);
    output.flush_within(1000);
    EXPECT_EQ(out.read_all(), "restore");
  }
  EXPECT_EQ(fcntl(out.write_fd, F_GETFL), flags);
}

// A write that fails ends all output to the file, with its reason.
TEST(BufferedOutput, FailedWritesKeepTheirReason) {
  signal(SIGPIPE, SIG_IGN);
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  Pipe reader_gone;
  reader_gone.close_read();
  for (const auto& [fd, error] :
       {std::pair{full, ENOSPC}, std::pair{reader_gone.write_fd, EPIPE}}) {
    console::BufferedOutput output(fd, {});
    output.append("text");
    output.flush();
    EXPECT_TRUE(output.failed());
    EXPECT_EQ(output.error(), error);
    output.append("more");
    EXPECT_EQ(output.collected(), 0u);
  }
  close(full);
}

// ---------------------------------------------------------------------------

void two_values(console::Console& c) {
  const console::Real a = console::input_number(c, "a");
  console::print_number_line(c, a);
  const console::Real b = console::input_number(c, "b");
  console::print_number_line(c, b);
}

// A whole program over a string of bytes: its status, its session text and
// the prompt its input ended at.
void before_the_session(int) {}

using Handler = void (*)(int);

Handler handler_of(int signal_number) {
  struct sigaction action {};
  sigaction(signal_number, nullptr, &action);
  return action.sa_handler;
}

// The session takes over the signals that would end the process and leaves
// alone one that was ignored when it started (nohup); a signal is then
// recorded, not acted on; the signal mask is as it was; and at the end every
// handler is the one from before.
TEST(SessionSignals, TakeOverEndingsLeaveIgnoredOnesAndGiveAllBack) {
  const Handler usr1 = signal(SIGUSR1, before_the_session);
  const Handler usr2 = handler_of(SIGUSR2);
  const Handler pipe = handler_of(SIGPIPE);
  signal(SIGUSR2, SIG_IGN);
  signal(SIGPIPE, SIG_DFL);
  sigset_t mask_before;
  sigprocmask(SIG_SETMASK, nullptr, &mask_before);
  {
    console::SessionSignals signals(console::SignalPlan{});
    EXPECT_NE(handler_of(SIGUSR1), before_the_session);
    EXPECT_NE(handler_of(SIGRTMIN), SIG_DFL);
    EXPECT_EQ(handler_of(SIGUSR2), SIG_IGN);
    EXPECT_EQ(handler_of(SIGPIPE), SIG_IGN);
    sigset_t mask_during;
    sigprocmask(SIG_SETMASK, nullptr, &mask_during);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGRTMIN}) {
      EXPECT_EQ(sigismember(&mask_during, sig), sigismember(&mask_before, sig)) << sig;
    }
    raise(SIGUSR2);
    EXPECT_EQ(signals.end_signal(), 0);
    raise(SIGUSR1);
    EXPECT_EQ(signals.end_signal(), SIGUSR1);
    raise(SIGINT);
    EXPECT_TRUE(signals.take_break());
    EXPECT_FALSE(signals.take_break());
  }
  EXPECT_EQ(handler_of(SIGUSR1), before_the_session);
  EXPECT_EQ(handler_of(SIGUSR2), SIG_IGN);
  EXPECT_EQ(handler_of(SIGPIPE), SIG_DFL);
  EXPECT_EQ(handler_of(SIGRTMIN), SIG_DFL);
  EXPECT_EQ(handler_of(SIGINT), SIG_DFL);
  signal(SIGUSR1, usr1);
  signal(SIGUSR2, usr2);
  signal(SIGPIPE, pipe);
}

// A signal that came is pending until what it asked for is taken, and the
// end stays pending; every flag counts, however many came at once.
TEST(SessionSignals, PendingUntilEachIsTaken) {
  console::SignalPlan plan;
  plan.terminal = true;
  plan.resize = true;
  console::SessionSignals signals(plan);
  EXPECT_FALSE(signals.pending());
  raise(SIGINT);
  EXPECT_TRUE(signals.pending());
  EXPECT_TRUE(signals.pending());
  EXPECT_TRUE(signals.take_break());
  EXPECT_FALSE(signals.pending());
  raise(SIGWINCH);
  raise(SIGCONT);
  EXPECT_TRUE(signals.take_resized());
  EXPECT_TRUE(signals.pending()) << "the continue is still to be taken";
  EXPECT_TRUE(signals.take_continued());
  EXPECT_FALSE(signals.pending());
  EXPECT_FALSE(signals.pending());
  raise(SIGWINCH);
  EXPECT_TRUE(signals.pending());
  EXPECT_TRUE(signals.take_resized());
  raise(SIGTERM);
  EXPECT_TRUE(signals.pending());
  EXPECT_EQ(signals.end_signal(), SIGTERM);
  EXPECT_TRUE(signals.pending()) << "the end stays";
}

// A session that is the process's leaves its handlers at its end instead of
// putting back each default: from then on every signal acts as its default
// action would (ends the process, or does nothing), SIGPIPE included.
TEST(SessionSignals, LeftForTheProcessEndTheyActAsTheDefaults) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  console::SignalPlan plan;
  plan.terminal = true;
  plan.resize = true;
  plan.process_ends = true;
  const auto session_then = [&](int signal_number) {
    { console::SessionSignals signals(plan); }
    raise(signal_number);
    std::_Exit(0);
  };
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGRTMIN, SIGRTMAX, SIGPIPE, SIGQUIT}) {
    EXPECT_EXIT(session_then(sig), testing::KilledBySignal(sig), "") << sig;
  }
  for (const int sig : {SIGWINCH, SIGCONT}) {
    EXPECT_EXIT(session_then(sig), testing::ExitedWithCode(0), "") << sig;
  }
}

TEST(PipedRun, RunsAProgramOverBytes) {
  const struct {
    const char* input;
    int status;
    const char* transcript;
    const char* ended_at;  // nullptr: the input did not end early
  } cases[] = {
      {"1\n2\n", 0, "a? 1\n 1\nb? 2\n 2\n", nullptr},
      {"1\r\n2", 0, "a? 1\n 1\nb? 2\n 2\n", nullptr},  // the last line needs no line end
      {"x\n1\n", 130, "a? x\n?Redo from start\na? 1\n 1\nb?\n*Break*\n", "b?"},
      {"", 130, "a?\n*Break*\n", "a?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const console::PipedRun run = console::run_piped(two_values, c.input);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.transcript, c.transcript);
    if (c.ended_at != nullptr) {
      EXPECT_EQ(run.input_ended_at, std::optional<std::string>(c.ended_at));
    } else {
      EXPECT_FALSE(run.input_ended_at.has_value());
    }
  }
}

}  // namespace
