// The parsing of the command line, in-process: what each argument list asks
// for, and the words of every usage error.
#include "programs/shared/command_line.h"

#include "programs/contrasts/contrasts_program.h"
#include "programs/control/control_program.h"
#include "programs/oneway/oneway_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shared::CommandLine;
using Action = CommandLine::Action;

// What one argument list must parse to. The file defaults to empty, which is also what a usage
// error must leave there, even when the list names a file.
struct Case {
  std::vector<std::string> arguments;
  Action action;
  bool accurate;
  std::string error;
  std::string file = "";
};

// Several rows fix which rule wins: an unknown option beats --help, and --help beats an earlier
// --version. After '--' an argument is a file name even if it looks like an option. --data-start
// takes the next argument as its value, so 'a.csv' becomes a bad line number, while --json takes a
// value only after '='.
TEST(CommandLine, ActionsOptionsAndUsageErrors) {
  const Case cases[] = {
      {{}, Action::session, false, ""},
      {{"--accurate"}, Action::session, true, ""},
      {{"--acc"}, Action::session, true, ""},  // an unambiguous abbreviation
      {{"--help"}, Action::help, false, ""},
      {{"--version"}, Action::version, false, ""},
      {{"--version", "--help"}, Action::help, false, ""},
      {{"--bogus"}, Action::usage_error, false, "unrecognized option '--bogus'"},
      {{"--help", "--bogus"}, Action::usage_error, false, "unrecognized option '--bogus'"},
      {{"--accurate=yes"},
       Action::usage_error,
       false,
       "option '--accurate' doesn't allow an argument"},
      {{"-x"}, Action::usage_error, false, "invalid option -- 'x'"},
      {{"--", "--help"}, Action::batch, false, "", "--help"},
      {{"data.csv", "--accurate"}, Action::batch, true, "", "data.csv"},  // options after FILE
      {{"-"}, Action::batch, false, "", "-"},
      {{"a.csv", "b.csv"}, Action::batch, false, "", "a.csv"},  // one design of two files
      {{"--sums", "--summary", "a.csv"},
       Action::usage_error,
       false,
       "options '--sums' and '--summary' exclude each other"},
      {{"--sums", "--layout=wide", "a.csv"},
       Action::usage_error,
       false,
       "option '--layout' reads data files, not sums"},
      {{"--write-sums", "--json", "a.csv"},
       Action::usage_error,
       false,
       "option '--write-sums' writes sums, not the JSON report"},
      {{"--sums"}, Action::usage_error, false, "option '--sums' needs a data file"},
      {{"--layout=wide"}, Action::usage_error, false, "option '--layout' needs a data file"},
      {{"--layout=tall", "a.csv"},
       Action::usage_error,
       false,
       "invalid layout 'tall' (long or wide)"},
      {{"--data-start=0", "a.csv"}, Action::usage_error, false, "invalid line number '0'"},
      {{"--data-start", "a.csv"}, Action::usage_error, false, "invalid line number 'a.csv'"},
      {{"--json"},
       Action::usage_error,
       false,
       "option '--json' needs a data file (or --json=FILE after a session)"},
      {{"--json=", "a.csv"}, Action::usage_error, false, "option '--json=' needs a file name"},
      {{"--json=out.json"}, Action::session, false, ""},
      {{"a.csv", "--data-start"},
       Action::usage_error,
       false,
       "option '--data-start' requires an argument"},
  };
  for (const Case& c : cases) {
    // Joined only to show the argument list when a check fails.
    std::string joined;
    for (const std::string& a : c.arguments) joined += a + " ";
    SCOPED_TRACE(joined);
    const CommandLine line = shared::parse_command_line(oneway::program_info(), c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.accurate, c.accurate);
    // The bare message; usage_error_line adds the program name and the hint.
    EXPECT_EQ(line.error, c.error);
    EXPECT_EQ(line.file, c.file);
  }
}

// Each program_info brings its own options, so the same argument is valid for one program and
// unrecognized for another. A repeated option keeps one text per use, in order, under its name
// without dashes; the coefficients stay unparsed here.
TEST(CommandLine, ContrastAndControlBelongToTheirPrograms) {
  const CommandLine weights = shared::parse_command_line(
      contrasts::program_info(), {"d.csv", "--contrast", "1,-1,0", "--contrast=1,1,-2"});
  EXPECT_EQ(weights.action, Action::batch);
  EXPECT_EQ(weights.options.at("contrast"), (std::vector<std::string>{"1,-1,0", "1,1,-2"}));
  const CommandLine chosen =
      shared::parse_command_line(control::program_info(), {"--control=A", "d.csv"});
  EXPECT_EQ(chosen.options.at("control"), std::vector<std::string>{"A"});
  // An empty label is refused while parsing. A label that is merely absent from the data passes
  // this stage and is found out after reading.
  EXPECT_EQ(shared::parse_command_line(control::program_info(), {"--control=", "d.csv"}).error,
            "option '--control' needs a treatment label");

  // The message quotes the whole argument, with its value.
  EXPECT_EQ(shared::parse_command_line(oneway::program_info(), {"d.csv", "--contrast=1,-1"}).error,
            "unrecognized option '--contrast=1,-1'");
  EXPECT_EQ(shared::parse_command_line(contrasts::program_info(), {"d.csv", "--control=A"}).error,
            "unrecognized option '--control=A'");
  // Contrasts given as options go with a file, since a session asks for its coefficients at the
  // prompts.
  EXPECT_EQ(shared::parse_command_line(contrasts::program_info(), {"--contrast=1,-1"}).error,
            "option '--contrast' needs a data file");
}

// '-' may stand between named files and keeps its place in the list. Options are accepted after
// files too, as --write-sums is here, and input tells what kind of contents the files hold: data
// unless --sums or --summary is given.
TEST(CommandLine, FilesInOrderAndWhatTheyHold) {
  const CommandLine data = shared::parse_command_line(oneway::program_info(), {"a.csv", "-", "c.csv"});
  EXPECT_EQ(data.files, (std::vector<std::string>{"a.csv", "-", "c.csv"}));
  EXPECT_EQ(data.input, CommandLine::Input::data);
  const CommandLine sums =
      shared::parse_command_line(control::program_info(), {"--sums", "x.csv", "y.csv", "--write-sums"});
  EXPECT_EQ(sums.input, CommandLine::Input::sums);
  EXPECT_TRUE(sums.write_sums);
  EXPECT_EQ(sums.files, (std::vector<std::string>{"x.csv", "y.csv"}));
  EXPECT_EQ(shared::parse_command_line(oneway::program_info(), {"--summary", "p.csv"}).input,
            CommandLine::Input::summary);
}

// Both values must arrive converted in line.read, the options handed to the reader: the word long
// as an enumerator and 61 as a number. Line numbers start at 1, since 0 is refused in the table
// above.
TEST(CommandLine, LayoutAndDataStartReachTheReader) {
  const CommandLine line = shared::parse_command_line(
      oneway::program_info(), {"--layout=long", "--data-start=61", "SiRstv.dat"});
  EXPECT_EQ(line.read.layout, shared::Layout::long_form);
  EXPECT_EQ(line.read.data_start, 61u);
}

// The program's name appears twice, as the prefix and in the hint, and the line end is part of the
// result. The contrasts program prints this same form on standard error for faulty coefficients.
TEST(CommandLine, UsageErrorIsOneLineWithTheHint) {
  EXPECT_EQ(shared::usage_error_line(control::program_info(), "unrecognized option '--x'"),
            "control: unrecognized option '--x' (try 'control --help')\n");
}

}  // namespace
