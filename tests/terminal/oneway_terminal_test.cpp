// The built oneway run end to end: in a pseudo-terminal watched through a
// terminal emulator, with pipes, and on every way of ending.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/terminal/pty_harness.h"

namespace {

using pty_harness::Milliseconds;
using pty_harness::Options;
using pty_harness::Session;

const std::string kOneway = ONEWAY_PATH;
constexpr const char* kFirstPrompt = "Enter number of treatments - k?";

// The title screen, as the session text has it (trailing blanks removed).
const std::vector<std::string> kTitle = {
    "                         ANOVA - 1 Way Classification",
    "",
    "                               Equality of Means",
    "",
    "                                      by",
    "                               Quillmoorvantrell",
    "",
    "",
    "This ANOVA program tests the following hypothesis:",
    "",
    "      H0: µ1 = µ2 = ... = µk",
    "      H1: at least two of the means are not equal",
    "",
    "It is assumed that the k populations are independent and normally",
    "distributed with means µ1,µ2,µ3,...,µk .",
    "",
    "Additional tests included are:",
    "",
    "           1. Cochran's Test - for equal sample sizes",
    "           2. Bartlett's Test - for unequal sample sizes",
    "           3. 1 - Way Random Effects Model II - for equal sample sizes",
    "",
    "Reference: Winer, B. J., Brown, D. R. & Michels, K. M., Statistical Principles",
    "           in Experimental Design, 3rd ed., McGraw-Hill, New York, 1991.",
    "",
    "",
};

std::vector<std::string> with(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// The session up to the prompt for y(1,2) of a design with k = 2 and
// n(1) = 2, y(1,1) = 1; the last line is the one the cursor stands on.
const std::vector<std::string> kUpToSecondValue =
    with(kTitle, {"Enter number of treatments - k? 2", "",
                  "Enter number of observed values for treatment # 1 ...n=? 2", "",
                  "Enter observed values as y(k,n)", "y( 1 , 1 )=? 1", "y( 1 , 2 )=?"});
constexpr const char* kKeysUpToSecondValue = "2\r2\r1\r";
// The same session ended there by a break.
const std::vector<std::string> kBrokenAtSecondValue = with(kUpToSecondValue, {"*Break*", ""});

std::u32string code_points(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      ch = (ch << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    out += ch;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// The terminal shows the last 24 lines of the session in rows 1..24, cell by
// cell, with nothing right of column 80 and nothing below row 24.
void expect_screen(const Session& s, const std::vector<std::string>& lines) {
  const std::size_t shown = std::min<std::size_t>(lines.size(), 24);
  const std::size_t first = lines.size() - shown;
  for (int r = 1; r <= s.rows(); ++r) {
    const std::size_t index = first + static_cast<std::size_t>(r - 1);
    const std::u32string want =
        r <= 24 && index < lines.size() ? code_points(lines[index]) : std::u32string();
    for (int c = 1; c <= s.columns(); ++c) {
      const std::size_t at = static_cast<std::size_t>(c - 1);
      const char32_t expected = at < want.size() ? want[at] : U' ';
      if (s.cell(r, c) != expected) {
        ADD_FAILURE() << "row " << r << " column " << c << "\n  shown:    \"" << s.row(r)
                      << "\"\n  expected: \""
                      << (r <= 24 && index < lines.size() ? lines[index] : "") << "\"";
        break;
      }
    }
  }
}

// The terminal is as the shell left it: the same settings, the cursor
// visible in the default shape, no alternate screen used.
void expect_terminal_given_back(const Session& s) {
  EXPECT_TRUE(pty_harness::same_settings(s.initial_settings(), s.terminal_settings()));
  EXPECT_TRUE(s.cursor().visible);
  EXPECT_EQ(s.cursor().shape, 1);  // DECSCUSR 0: the terminal's default
  EXPECT_FALSE(s.used_alternate_screen());
}

void expect_exit(Session& s, int code) {
  const auto status = s.wait_for_exit();
  ASSERT_TRUE(status.has_value()) << "still running; screen:\n" << s.screen_text();
  EXPECT_TRUE(status->exited) << "killed by signal " << status->signal;
  EXPECT_EQ(status->code, code) << s.error_output();
}

// ---------------------------------------------------------------------------

struct Start {
  int rows;
  bool type_ahead;  // the keys are typed before the program has started
};

void PrintTo(const Start& start, std::ostream* os) {
  *os << start.rows << " rows";
}

class EntryAtTerminal : public testing::TestWithParam<Start> {};

TEST_P(EntryAtTerminal, ScreenShowsTheSessionCellByCellAndABreakEndsIt) {
  Session s(kOneway, {.rows = GetParam().rows, .columns = 80});
  if (GetParam().type_ahead) {
    s.type(kKeysUpToSecondValue);
  } else {
    ASSERT_TRUE(s.wait_for_text(kFirstPrompt)) << s.screen_text();
    s.type(kKeysUpToSecondValue);
  }
  ASSERT_TRUE(s.wait_for_text("y( 1 , 2 )=?")) << s.screen_text();
  expect_screen(s, kUpToSecondValue);
  EXPECT_EQ(s.cursor().row, 24);
  EXPECT_EQ(s.cursor().column, 14);
  EXPECT_TRUE(s.cursor().visible);
  EXPECT_EQ(s.cursor().shape, 2);  // underline: overtype mode

  s.type("\x03");  // Ctrl-C
  expect_exit(s, 130);
  expect_screen(s, kBrokenAtSecondValue);
  EXPECT_EQ(s.cursor().row, 24);
  EXPECT_EQ(s.cursor().column, 1);
  expect_terminal_given_back(s);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EntryAtTerminal,
                         testing::Values(Start{25, false}, Start{24, false}, Start{25, true}),
                         [](const testing::TestParamInfo<Start>& info) {
                           return "rows" + std::to_string(info.param.rows) +
                                  (info.param.type_ahead ? "_typed_ahead" : "");
                         });

// ---------------------------------------------------------------------------

struct KeyFamily {
  const char* name;
  const char* term;
  const char* left;
  const char* right;
  const char* home;
  const char* end;
  const char* insert;
  const char* del;
  const char* ctrl_end;
  const char* up;
  const char* f1;
  const char* f5;
};

const KeyFamily kKeyFamilies[] = {
    {"xterm", "xterm-256color", "\x1b[D", "\x1b[C", "\x1b[H", "\x1b[F", "\x1b[2~", "\x1b[3~",
     "\x1b[1;5F", "\x1b[A", "\x1bOP", "\x1b[15~"},
    {"xterm_application_mode", "xterm", "\x1bOD", "\x1bOC", "\x1bOH", "\x1bOF", "\x1b[2~",
     "\x1b[3~", "\x1b[1;5F", "\x1bOA", "\x1bOP", "\x1b[15~"},
    {"tmux", "tmux-256color", "\x1b[D", "\x1b[C", "\x1b[1~", "\x1b[4~", "\x1b[2~", "\x1b[3~",
     "\x1b[1;5F", "\x1b[A", "\x1bOP", "\x1b[15~"},
    {"rxvt", "rxvt-unicode", "\x1b[D", "\x1b[C", "\x1b[7~", "\x1b[8~", "\x1b[2~", "\x1b[3~",
     "\x1b[8^", "\x1b[A", "\x1b[11~", "\x1b[15~"},
    // The Linux console has no Ctrl-End of its own: Ctrl-E does the same.
    {"linux_console", "linux", "\x1b[D", "\x1b[C", "\x1b[1~", "\x1b[4~", "\x1b[2~", "\x1b[3~",
     "\x05", "\x1b[A", "\x1b[[A", "\x1b[[E"},
};

void PrintTo(const KeyFamily& family, std::ostream* os) {
  *os << family.name;
}

class KeysAtTerminal : public testing::TestWithParam<KeyFamily> {};

// Corrections typed with the family's keys at the first prompt: the line
// that is taken, the beeps of the keys the editor refuses, and Backspace
// both as the erase character 127 and as Ctrl-H.
TEST_P(KeysAtTerminal, EditTheLineAtAPrompt) {
  const KeyFamily& f = GetParam();
  Session s(kOneway, {.environment = {std::string("TERM=") + f.term}});
  ASSERT_TRUE(s.wait_for_text(kFirstPrompt)) << s.screen_text();
  const std::string ctrl_end = f.ctrl_end;
  const std::string keys = std::string("9345") + f.left + f.left + f.left  // 9|345
                           + f.del                                         // 9|45
                           + f.insert + "1"                                // 91|45
                           + f.end + f.left                                // 914|5
                           + ctrl_end.substr(0, ctrl_end.size() / 2);
  s.type(keys);
  // The rest of the sequence comes in another write: split across reads
  // when the program reads in between.
  s.type(ctrl_end.substr(ctrl_end.size() / 2));  // 914
  // Refused keys, one at a time: each is one beep, and nothing is typed.
  // (Beeps of keys that come in one batch sound once.)
  for (const char* refused : {f.home, f.up, f.f1, f.f5, "\x1b[99~"}) {
    const int bells = s.bells();
    s.type(refused);
    EXPECT_TRUE(s.wait_until([&] { return s.bells() > bells; })) << refused + 1;
  }
  s.type(std::string("\x7f") + "\x08" + "8" + f.right + "\r");  // 9, then 98
  ASSERT_TRUE(s.wait_for_text("Enter number of observed values for treatment # 1 ...n=?"))
      << s.screen_text();
  EXPECT_EQ(s.row(22), "Enter number of treatments - k? 98");
  EXPECT_EQ(s.bells(), 5);
  s.type("\x03");
  expect_exit(s, 130);
  expect_terminal_given_back(s);
}

INSTANTIATE_TEST_SUITE_P(Families, KeysAtTerminal, testing::ValuesIn(kKeyFamilies),
                         [](const testing::TestParamInfo<KeyFamily>& info) {
                           return std::string(info.param.name);
                         });

// Ctrl-S, Ctrl-Q, Ctrl-V and Ctrl-\ reach the program as characters (no flow
// control, no literal-next, no quit); a lone Esc clears the line after its
// pause; typed UTF-8 is shown as its glyph.
TEST(TerminalModes, ControlKeysAreCharactersAndALoneEscClearsTheLine) {
  Session s(kOneway);
  ASSERT_TRUE(s.wait_for_text(kFirstPrompt)) << s.screen_text();
  s.type(
      "\x13\x11\x16\x1c"
      "\xc2\xb5\r");
  ASSERT_TRUE(s.wait_for_text("?Redo from start")) << s.screen_text();
  EXPECT_EQ(s.row(22), "Enter number of treatments - k? ‼◄▬µ");
  s.type("44");
  ASSERT_TRUE(s.wait_until([&] { return s.row(24) == std::string(kFirstPrompt) + " 44"; }));
  s.type("\x1b");
  ASSERT_TRUE(s.wait_until([&] { return s.row(24) == kFirstPrompt; })) << s.screen_text();
  s.type("3\r");
  ASSERT_TRUE(s.wait_for_text("Enter number of observed values for treatment # 1 ...n=?"))
      << s.screen_text();
  EXPECT_EQ(s.row(22), "Enter number of treatments - k? 3");
  s.type("\x03");
  expect_exit(s, 130);
  expect_terminal_given_back(s);
}

// ---------------------------------------------------------------------------

struct Ending {
  const char* name;
  const char* keys;  // typed after the first prompt
  int signal;        // then sent, when not 0
  int status;
  const char* last_text;  // on the row above the cursor (or the cursor's row)
};

const Ending kEndings[] = {
    {"report", "2\r3\r1\r2\r3\r3\r4\r5\r6\r", 0, 0, nullptr},
    {"break", "2\r\x03", 0, 130, "*Break*"},
    {"sigterm", "", SIGTERM, 143, kFirstPrompt},
    {"error_report", "0\r", 0, 1, "Division by zero at address "},
};

void PrintTo(const Ending& ending, std::ostream* os) {
  *os << ending.name;
}

class EndingAtTerminal : public testing::TestWithParam<Ending> {};

TEST_P(EndingAtTerminal, GivesTheTerminalBackWithTheCursorUnderTheScreen) {
  const Ending& e = GetParam();
  Session s(kOneway);
  ASSERT_TRUE(s.wait_for_text(kFirstPrompt)) << s.screen_text();
  s.type(e.keys);
  if (e.signal != 0) s.send_signal(e.signal);
  expect_exit(s, e.status);
  expect_terminal_given_back(s);

  // The cursor stands at column 1 under the last text, also when the
  // program was waiting at a prompt.
  const pty_harness::Cursor cursor = s.cursor();
  EXPECT_EQ(cursor.column, 1);
  ASSERT_GT(cursor.row, 1);
  int last = cursor.row - 1;
  while (last > 1 && s.row(last).empty()) --last;
  for (int r = cursor.row; r <= s.rows(); ++r) EXPECT_EQ(s.row(r), "") << "row " << r;
  if (e.last_text != nullptr) {
    EXPECT_EQ(s.row(last).rfind(e.last_text, 0), 0u) << s.row(last);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, EndingAtTerminal, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<Ending>& info) {
                           return std::string(info.param.name);
                         });

// Keys the program never read, after a break, are not left for the shell
// to run as commands.
TEST(EndingAtTerminal, BreakDiscardsTheKeysNotYetRead) {
  Session s(kOneway);
  ASSERT_TRUE(s.wait_for_text(kFirstPrompt)) << s.screen_text();
  // Stopped, the program reads nothing: the Ctrl-C is a pending break and
  // the keys typed after it wait in the terminal's queue.
  s.send_signal(SIGSTOP);
  ASSERT_TRUE(s.wait_until([&] { return pty_harness::process_state(s.pid()) == 'T'; }));
  s.type(
      "\x03"
      "2\n3\n");
  ASSERT_TRUE(s.wait_until(
      [&] { return pty_harness::signal_pending(s.pid(), SIGINT) && s.unread_input_count() == 4; }));
  s.send_signal(SIGCONT);
  expect_exit(s, 130);
  EXPECT_EQ(s.unread_input(), "");
}

// The terminal going away ends the program at once, without spinning on the
// input that will never come.
TEST(EndingAtTerminal, HangUpEndsTheProgram) {
  Session s(kOneway);
  ASSERT_TRUE(s.wait_for_text(kFirstPrompt)) << s.screen_text();
  s.hang_up();
  const auto status = s.wait_for_exit(Milliseconds(2000));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 128 + SIGHUP);
}

// Every signal whose default action ends the process gives the terminal
// back: the settings as they were, the cursor visible at column 1 of a fresh
// line under the prompt the program was waiting at.  SIGTERM and SIGHUP end
// the run with status 128 + n, Ctrl-C's SIGINT is the break, and the others
// end the process by the signal itself, as its default action would.
struct Ended {
  const char* name;
  int signal;
  bool exits;  // with `status`; otherwise killed by the signal
  int status;
};

void PrintTo(const Ended& e, std::ostream* os) {
  *os << e.name;
}

const Ended kSignalEndings[] = {
    {"hup", SIGHUP, true, 129},  {"int", SIGINT, true, 130},      {"term", SIGTERM, true, 143},
    {"quit", SIGQUIT, false, 0}, {"usr1", SIGUSR1, false, 0},     {"usr2", SIGUSR2, false, 0},
    {"alrm", SIGALRM, false, 0}, {"vtalrm", SIGVTALRM, false, 0}, {"prof", SIGPROF, false, 0},
    {"xcpu", SIGXCPU, false, 0}, {"xfsz", SIGXFSZ, false, 0},     {"poll", SIGPOLL, false, 0},
    {"pwr", SIGPWR, false, 0},   {"sys", SIGSYS, false, 0},       {"trap", SIGTRAP, false, 0},
    {"segv", SIGSEGV, false, 0}, {"bus", SIGBUS, false, 0},       {"fpe", SIGFPE, false, 0},
    {"ill", SIGILL, false, 0},   {"abrt", SIGABRT, false, 0},     {"rtmin", 0, false, 0},
};

class SignalAtAPrompt : public testing::TestWithParam<Ended> {};

TEST_P(SignalAtAPrompt, GivesTheTerminalBackOnAFreshLine) {
  const Ended& e = GetParam();
  const int signal_number = e.signal != 0 ? e.signal : SIGRTMIN + 1;
  Session s(kOneway);
  ASSERT_TRUE(s.wait_for_text(kFirstPrompt)) << s.screen_text();
  s.type("12");
  const std::string typed = std::string(kFirstPrompt) + " 12";
  ASSERT_TRUE(s.wait_until([&] { return s.row(24) == typed; })) << s.screen_text();
  s.send_signal(signal_number);
  const auto status = s.wait_for_exit();
  ASSERT_TRUE(status.has_value()) << s.screen_text();
  EXPECT_EQ(status->exited, e.exits) << "signal " << status->signal << " code " << status->code;
  if (e.exits) {
    EXPECT_EQ(status->code, e.status);
  } else {
    EXPECT_EQ(status->signal, signal_number);
  }
  EXPECT_TRUE(pty_harness::same_settings(s.initial_settings(), s.terminal_settings()));
  EXPECT_TRUE(s.cursor().visible);
  EXPECT_EQ(s.cursor().shape, 1);
  EXPECT_EQ(s.cursor().column, 1);
  EXPECT_EQ(s.row(s.cursor().row), "");
  // The typed line stays above the cursor (with "*Break*" under it after
  // a break).
  const int above = s.cursor().row - (signal_number == SIGINT ? 2 : 1);
  ASSERT_GE(above, 1);
  EXPECT_EQ(s.row(above), typed) << s.screen_text();
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAtAPrompt, testing::ValuesIn(kSignalEndings),
                         [](const testing::TestParamInfo<Ended>& info) {
                           return std::string(info.param.name);
                         });

// A terminal that stops taking output (a paused pane, a stopped ssh, a
// flow-controlled line) does not trap the program: SIGTERM still ends it
// at once, and the settings are given back although the last bytes cannot
// be written.
TEST(EndingAtTerminal, StalledTerminalDoesNotHoldTheEnd) {
  Session s(kOneway);
  ASSERT_TRUE(s.wait_for_text(kFirstPrompt)) << s.screen_text();
  s.pause_output();
  s.type("2");  // its echo cannot be written
  ASSERT_TRUE(s.wait_until(
      [&] { return s.unread_input_count() == 0 && pty_harness::process_state(s.pid()) == 'S'; }));
  s.send_signal(SIGTERM);
  const auto status = s.wait_for_exit(Milliseconds(2000));
  ASSERT_TRUE(status.has_value()) << "still running after 2 s";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 143);
  EXPECT_TRUE(pty_harness::same_settings(s.initial_settings(), s.terminal_settings()));
  s.resume_output();
}

// The same for SIGINT, the break: with redraws pending for a terminal that
// takes nothing, the break ends the run as promptly as SIGTERM, with the
// break's status.
TEST(EndingAtTerminal, StalledTerminalDoesNotHoldTheBreak) {
  Session s(kOneway);
  ASSERT_TRUE(s.wait_for_text(kFirstPrompt)) << s.screen_text();
  s.pause_output();
  s.type("2");
  s.resize(30, 100);  // each a redraw of the whole screen, none of it written
  s.resize(25, 80);
  ASSERT_TRUE(s.wait_until(
      [&] { return s.unread_input_count() == 0 && pty_harness::process_state(s.pid()) == 'S'; }));
  s.send_signal(SIGINT);
  const auto status = s.wait_for_exit(Milliseconds(2000));
  ASSERT_TRUE(status.has_value()) << "still running after 2 s";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 130);
  EXPECT_TRUE(pty_harness::same_settings(s.initial_settings(), s.terminal_settings()));
  s.resume_output();
}

// ---------------------------------------------------------------------------

// Keys typed while the terminal is too small wait, unread, and are applied
// in order once it is large enough again.
TEST(Resize, SmallTerminalShowsTheNoticeAndHoldsTheKeysTyped) {
  Session s(kOneway);
  ASSERT_TRUE(s.wait_for_text(kFirstPrompt)) << s.screen_text();
  s.type("2\r");
  ASSERT_TRUE(s.wait_for_text("treatment # 1 ...n=?"));
  s.resize(20, 60);
  ASSERT_TRUE(s.wait_for_text("80 columns by 24 rows")) << s.screen_text();
  // No key is held yet: the notice says only what to do.
  EXPECT_EQ(s.screen_text(), "Please make the terminal at least 80 columns by 24 rows");
  s.type("2\r1\r");  // typed while the terminal is too small
  // Once a key is held, the notice says so, on a row of its own at 60
  // columns.
  ASSERT_TRUE(s.wait_for_text("(keys held)")) << s.screen_text();
  EXPECT_EQ(s.screen_text(),
            "Please make the terminal at least 80 columns by 24 rows\n(keys held)");
  // Another small size: once the notice is drawn for it, the program has
  // been through its wait after the keys came, and has left them unread.
  const std::size_t before = s.terminal_output().size();
  s.resize(22, 70);
  ASSERT_TRUE(s.wait_until([&] {
    return s.terminal_output().size() > before && s.row(1).find("24 rows") != std::string::npos;
  })) << s.screen_text();
  EXPECT_EQ(s.row(1), "Please make the terminal at least 80 columns by 24 rows (keys held)");
  EXPECT_EQ(s.unread_input_count(), 4);
  s.resize(30, 100);
  ASSERT_TRUE(s.wait_for_text("y( 1 , 2 )=?")) << s.screen_text();
  expect_screen(s, kUpToSecondValue);
  EXPECT_EQ(s.cursor().row, 24);
  EXPECT_EQ(s.cursor().column, 14);
  s.type("\x03");
  expect_exit(s, 130);
  expect_screen(s, kBrokenAtSecondValue);
  expect_terminal_given_back(s);
}

// ---------------------------------------------------------------------------

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The session text of kBrokenAtSecondValue: every line, without the empty
// row under the last text.
const std::string kBrokenSessionText =
    joined(std::vector<std::string>(kBrokenAtSecondValue.begin(), kBrokenAtSecondValue.end() - 1));

TEST(Piped, SessionIsPlainTextAndTheEndOfTheInputIsABreak) {
  Session s(kOneway, {.pipe_input = true, .pipe_output = true, .controlling_terminal = false});
  s.type("2\n2\r\n1\r");
  s.close_input();
  expect_exit(s, 130);
  EXPECT_EQ(s.piped_output(), kBrokenSessionText);
  EXPECT_EQ(s.terminal_output(), "");
  // Standard error says which value was missing.
  EXPECT_EQ(s.error_output(), "oneway: input ended at \"y( 1 , 2 )=?\"\n");
}

// A file whose last line has no line end: that line is still a value.
TEST(Piped, LastLineWithoutALineEndCounts) {
  Session s(kOneway, {.pipe_input = true, .pipe_output = true, .controlling_terminal = false});
  s.type("2\n2\n1\n2\n2\n4\n6");
  s.close_input();
  expect_exit(s, 0);
  EXPECT_NE(s.piped_output().find("y( 2 , 2 )=? 6\n"), std::string::npos) << s.piped_output();
  EXPECT_NE(s.piped_output().find("Estimate of \u03c3^2="), std::string::npos);
}

// With standard output redirected, the screen is still drawn on the terminal
// the keys come from, and the session text goes to standard output.
TEST(Piped, OutputRedirectedFromATerminal) {
  Session s(kOneway, {.pipe_output = true});
  ASSERT_TRUE(s.wait_for_text(kFirstPrompt)) << s.screen_text();
  s.type(kKeysUpToSecondValue);
  ASSERT_TRUE(s.wait_for_text("y( 1 , 2 )=?")) << s.screen_text();
  s.type("\x03");
  expect_exit(s, 130);
  expect_screen(s, kBrokenAtSecondValue);
  EXPECT_EQ(s.piped_output(), kBrokenSessionText);
  expect_terminal_given_back(s);
}

// A closed standard input is no input: the end, not a wait for keys that
// never come.  A closed standard output takes no session text: the terminal
// shows the screen and nothing else.
TEST(Piped, ClosedStandardFiles) {
  Session no_input("/bin/sh", {.pipe_output = true,
                               .controlling_terminal = false,
                               .arguments = {"-c", "exec " + kOneway + " <&-"}});
  expect_exit(no_input, 130);
  EXPECT_EQ(no_input.piped_output(), joined(with(kTitle, {kFirstPrompt, "*Break*"})));

  Session no_output("/bin/sh",
                    {.pipe_input = true, .arguments = {"-c", "exec " + kOneway + " >&-"}});
  no_output.type(kKeysUpToSecondValue);
  no_output.close_input();
  expect_exit(no_output, 130);
  expect_screen(no_output, kBrokenAtSecondValue);
  expect_terminal_given_back(no_output);
}

// A run with neither standard file on a terminal takes nothing of the
// controlling terminal: no byte is drawn on it and its settings stay.
TEST(Piped, FullyPipedRunLeavesTheControllingTerminalAlone) {
  Session s(kOneway, {.pipe_input = true, .pipe_output = true});
  s.type("2\n3\n1\n2\n3\n3\n4\n5\n6\n");
  s.close_input();
  expect_exit(s, 0);
  EXPECT_NE(s.piped_output().find("Total                17.5            5"), std::string::npos);
  EXPECT_EQ(s.terminal_output(), "");
  EXPECT_TRUE(pty_harness::same_settings(s.initial_settings(), s.terminal_settings()));
}

// The session text that cannot be written ends the run with its own status
// and one line on standard error: a full disk, and a reader that went away
// (the run stops then, although its input goes on).
TEST(Piped, WriteErrorsEndTheRun) {
  Session full("/bin/sh", {.pipe_input = true,
                           .controlling_terminal = false,
                           .arguments = {"-c", "exec " + kOneway + " > /dev/full"}});
  full.type("2\n3\n1\n2\n3\n3\n4\n5\n6\n");
  full.close_input();
  expect_exit(full, 74);
  EXPECT_EQ(full.error_output(), "oneway: write error: No space left on device\n");

  Session gone(kOneway, {.pipe_input = true, .pipe_output = true, .controlling_terminal = false});
  gone.close_output();
  gone.type("2\n3\n");  // the input stays open
  expect_exit(gone, 74);
  EXPECT_EQ(gone.error_output(), "oneway: write error: Broken pipe\n");
}

// The last lines of a session text: the screen at its end.
std::vector<std::string> last_lines(const std::string& text, std::size_t count) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<long>(count));
  return lines;
}

// A whole run to the report, at the terminal and from a pipe: the same
// report, with the figures of the two treatments (1,2,3) and (4,5,6).
TEST(WholeRun, ReportAtTheTerminalAndFromAPipe) {
  const std::string keys = "2\r3\r1\r2\r3\r3\r4\r5\r6\r";
  Session piped(kOneway, {.pipe_input = true, .pipe_output = true, .controlling_terminal = false});
  piped.type(keys);
  piped.close_input();
  expect_exit(piped, 0);

  Session s(kOneway);
  ASSERT_TRUE(s.wait_for_text(kFirstPrompt)) << s.screen_text();
  s.type(keys);
  expect_exit(s, 0);
  expect_terminal_given_back(s);

  // The report screen starts with a clear: it is the end of the piped text.
  std::vector<std::string> screen = s.screen();
  while (!screen.empty() && screen.back().empty()) screen.pop_back();
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(screen.front(), "                         ANOVA - 1 Way Classification");
  EXPECT_EQ(last_lines(piped.piped_output(), screen.size()), screen);
  const std::string text = s.screen_text();
  EXPECT_NE(
      text.find("\nTreatments           13.5            1                 13.5        13.5\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("\nError                4               4                 1\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nTotal                17.5            5\n"), std::string::npos) << text;
}

// ---------------------------------------------------------------------------

// bash as a user at the terminal has it, with job control.
const Options kInteractiveShell = {.error_to_terminal = true,
                                   .arguments = {"--norc", "--noprofile", "-i"},
                                   .environment = {"PS1=$ ", "HISTFILE=/dev/null"}};

// Under a shell with job control: Ctrl-Z gives the terminal back to the
// shell, fg brings the screen back whole, and after the end the shell's
// prompt follows under the last screen.
TEST(JobControl, SuspendAndResumeUnderAShell) {
  Session s("/bin/bash", kInteractiveShell);
  ASSERT_TRUE(s.wait_for_text("$")) << s.screen_text();
  s.type(kOneway + "\r");
  ASSERT_TRUE(s.wait_for_text(kFirstPrompt)) << s.screen_text();
  s.type("2\r");
  ASSERT_TRUE(s.wait_for_text("treatment # 1 ...n=?")) << s.screen_text();
  s.type("\x1a");  // Ctrl-Z
  ASSERT_TRUE(s.wait_for_text("Stopped")) << s.screen_text();
  s.type("2\r1\r");  // typed into the shell: not oneway's
  ASSERT_TRUE(s.wait_for_text("1: command not found")) << s.screen_text();
  s.type("fg\r");
  ASSERT_TRUE(s.wait_until([&] {
    return s.row(24) == "Enter number of observed values for treatment # 1 ...n=?";
  })) << s.screen_text();
  s.type(kKeysUpToSecondValue + 2);
  ASSERT_TRUE(s.wait_for_text("y( 1 , 2 )=?")) << s.screen_text();
  expect_screen(s, kUpToSecondValue);
  s.type("\x03");
  ASSERT_TRUE(s.wait_until([&] { return s.row(24).rfind("$", 0) == 0; })) << s.screen_text();
  EXPECT_EQ(s.row(23), "*Break*");
  s.type("exit\r");
  EXPECT_TRUE(s.wait_for_exit().has_value());
}

// The status a shell prints with "echo status=$?", once it has printed it;
// empty when it does not come.
std::string shell_status(Session& s) {
  std::string status;
  s.wait_until([&] {
    for (const std::string& row : s.screen()) {
      if (row.rfind("status=", 0) == 0) status = row;
    }
    return !status.empty();
  });
  return status;
}

// The shell may take the terminal back before the program has ended: a
// subshell of the pipeline that dies of Ctrl-C hands it to the shell at
// once.  The program still gives the terminal back and ends, instead of
// being stopped there as a background job.
TEST(JobControl, EndsAfterTheShellTookTheTerminalBack) {
  Session s("/bin/bash", kInteractiveShell);
  ASSERT_TRUE(s.wait_for_text("$")) << s.screen_text();
  // oneway ignores Ctrl-C here: its input ends when the subshell dies.
  s.type("(sleep 10; true) | (trap '' INT; exec " + kOneway + ")\r");
  ASSERT_TRUE(s.wait_for_text(kFirstPrompt)) << s.screen_text();
  // The subshell waits for its sleep when the Ctrl-C comes: a child that
  // has only been forked would not yet die of it.
  ASSERT_TRUE(s.wait_until([&] {
    for (const pid_t side : pty_harness::children_of(s.pid())) {
      for (const pid_t child : pty_harness::children_of(side)) {
        if (pty_harness::process_name(child) == "sleep" &&
            pty_harness::process_state(child) == 'S') {
          return true;
        }
      }
    }
    return false;
  }));
  s.type("\x03");
  ASSERT_TRUE(s.wait_for_text("*Break*")) << s.screen_text();
  s.type("echo status=$?\r");
  EXPECT_EQ(shell_status(s), "status=130") << s.screen_text();
  EXPECT_EQ(s.screen_text().find("Stopped"), std::string::npos) << s.screen_text();
  s.type("exit\r");
  EXPECT_TRUE(s.wait_for_exit().has_value());
}

// In the background (started there, or suspended and sent there with bg)
// the program waits stopped for the terminal.  A SIGTERM then, with the
// SIGCONT a shell's kill adds for a stopped job, ends it, and it draws
// nothing more on the shell's terminal.
class TerminatedInTheBackground : public testing::TestWithParam<bool> {};

TEST_P(TerminatedInTheBackground, EndsWithoutDrawing) {
  const bool suspended_first = GetParam();
  Session s("/bin/bash", kInteractiveShell);
  ASSERT_TRUE(s.wait_for_text("$")) << s.screen_text();
  pid_t oneway = 0;
  auto stopped = [&] {
    const std::vector<pid_t> children = pty_harness::children_of(s.pid());
    oneway =
        children.size() == 1 && pty_harness::process_state(children[0]) == 'T' ? children[0] : 0;
    return oneway != 0;
  };
  if (suspended_first) {
    s.type(kOneway + "\r");
    ASSERT_TRUE(s.wait_for_text(kFirstPrompt)) << s.screen_text();
    s.type("\x1a");
    ASSERT_TRUE(s.wait_until(stopped)) << s.screen_text();
    const long switches = pty_harness::voluntary_switches(oneway);
    s.type("printf '\\033[H\\033[2J'; bg\r");
    // The shell has cleared the screen and sent the job on: its notice
    // "[1]+ ... &" and the next prompt.  Only then is a stop the one at raw
    // mode: the state of the first stop shows before the process has
    // switched out, so the count of switches may still rise after it.
    ASSERT_TRUE(s.wait_until([&] {
      const std::string text = s.screen_text();
      const std::size_t notice = text.find('&');
      return text.find("treatments") == std::string::npos && notice != std::string::npos &&
             text.find('$', notice) != std::string::npos;
    })) << s.screen_text();
    // On again, and stopped again at raw mode.
    ASSERT_TRUE(s.wait_until([&] {
      return stopped() && pty_harness::voluntary_switches(oneway) > switches;
    })) << s.screen_text();
  } else {
    s.type(kOneway + " &\r");
  }
  ASSERT_TRUE(s.wait_until(stopped)) << s.screen_text();
  kill(oneway, SIGTERM);
  kill(oneway, SIGCONT);
  EXPECT_TRUE(s.wait_until([&] {
    const char state = pty_harness::process_state(oneway);
    return state == 'Z' || state == 0;
  })) << "state "
      << pty_harness::process_state(oneway);
  EXPECT_EQ(s.screen_text().find("treatments"), std::string::npos) << s.screen_text();
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminatedInTheBackground, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "suspended_then_bg" : "started_there");
                         });

}  // namespace
