// The parsing of the command line, in-process: what each argument list asks
// for, and the words of every usage error.
#include "programs/cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cli::CommandLine;
using Action = CommandLine::Action;

// A row that leaves out `file` still checks it, as the default is an empty name. So a usage error
// with a.csv among its arguments must come back without a file.
struct Case {
  std::vector<std::string> arguments;
  Action action;
  bool accurate;
  std::string error;
  std::string file = "";
};

// Several rows fix which of two arguments wins. --help beats --version even when it comes second,
// but an unknown option beats --help, and two options that exclude each other are refused although
// a file is given.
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
    std::string joined;
    for (const std::string& a : c.arguments) joined += a + " ";
    SCOPED_TRACE(joined);
    // Each row is parsed as oneway, so an option that belongs to another program alone would be
    // unrecognized here.
    const CommandLine line = cli::parse_command_line(cli::Program::oneway, c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.accurate, c.accurate);
    // The whole message is compared, and it must be empty for the rows that are no error, so a new
    // wording has to be entered in the table too.
    EXPECT_EQ(line.error, c.error);
    // With several files this is the first of them: a.csv for a.csv and b.csv.
    EXPECT_EQ(line.file, c.file);
  }
}

TEST(CommandLine, ContrastAndControlBelongToTheirPrograms) {
  // An option's value may be the next argument or the part after the equals sign. Both lists are
  // kept as text, in the order given.
  const CommandLine contrasts = cli::parse_command_line(
      cli::Program::contrasts, {"d.csv", "--contrast", "1,-1,0", "--contrast=1,1,-2"});
  EXPECT_EQ(contrasts.action, Action::batch);
  EXPECT_EQ(contrasts.contrasts, (std::vector<std::string>{"1,-1,0", "1,1,-2"}));
  const CommandLine control =
      cli::parse_command_line(cli::Program::control, {"--control=A", "d.csv"});
  EXPECT_EQ(control.control, "A");

  // An unknown option is quoted with its value, whereas a known one that takes none, as
  // --accurate=yes in the table above, is quoted by its name alone.
  EXPECT_EQ(cli::parse_command_line(cli::Program::oneway, {"d.csv", "--contrast=1,-1"}).error,
            "unrecognized option '--contrast=1,-1'");
  EXPECT_EQ(cli::parse_command_line(cli::Program::contrasts, {"d.csv", "--control=A"}).error,
            "unrecognized option '--control=A'");
  // A contrast without a file is an error, not a session that ignores it.
  EXPECT_EQ(cli::parse_command_line(cli::Program::contrasts, {"--contrast=1,-1"}).error,
            "option '--contrast' needs a data file");
}

TEST(CommandLine, FilesInOrderAndWhatTheyHold) {
  const CommandLine data = cli::parse_command_line(cli::Program::oneway, {"a.csv", "-", "c.csv"});
  EXPECT_EQ(data.files, (std::vector<std::string>{"a.csv", "-", "c.csv"}));
  EXPECT_EQ(data.input, CommandLine::Input::data);
  // Sums can be read and written in one run, and --write-sums still counts when it comes after the
  // files.
  const CommandLine sums =
      cli::parse_command_line(cli::Program::control, {"--sums", "x.csv", "y.csv", "--write-sums"});
  EXPECT_EQ(sums.input, CommandLine::Input::sums);
  EXPECT_TRUE(sums.write_sums);
  EXPECT_EQ(sums.files, (std::vector<std::string>{"x.csv", "y.csv"}));
  EXPECT_EQ(cli::parse_command_line(cli::Program::oneway, {"--summary", "p.csv"}).input,
            CommandLine::Input::summary);
}

TEST(CommandLine, LayoutAndDataStartReachTheReader) {
  const CommandLine line = cli::parse_command_line(
      cli::Program::oneway, {"--layout=long", "--data-start=61", "SiRstv.dat"});
  EXPECT_EQ(line.read.layout, cli::Layout::long_form);
  // The line number is kept as typed, not shifted to count from zero; the table above has 0
  // refused.
  EXPECT_EQ(line.read.data_start, 61u);
}

TEST(CommandLine, UsageErrorIsOneLineWithTheHint) {
  // The message goes in bare. The program's name is put in front and again in the hint, and the
  // newline is part of the result.
  EXPECT_EQ(cli::usage_error_line(cli::Program::control, "unrecognized option '--x'"),
            "control: unrecognized option '--x' (try 'control --help')\n");
}

}  // namespace
