// The parsing of the command line, in-process: what each argument list asks
// for, and the words of every usage error.
#include "programs/cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cli::CommandLine;
using Action = CommandLine::Action;

struct Case {
  std::vector<std::string> arguments;
  Action action;
  bool accurate;
  std::string error;
};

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
      {{"--", "--help"}, Action::usage_error, false, "unexpected argument '--help'"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.arguments) joined += a + " ";
    SCOPED_TRACE(joined);
    const CommandLine line = cli::parse_command_line(cli::Program::oneway, c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.accurate, c.accurate);
    EXPECT_EQ(line.error, c.error);
  }
}

TEST(CommandLine, UsageErrorIsOneLineWithTheHint) {
  EXPECT_EQ(cli::usage_error_line(cli::Program::control, "unrecognized option '--x'"),
            "control: unrecognized option '--x' (try 'control --help')\n");
}

}  // namespace
