// The command line of the three programs, GNU style: long options parsed by
// getopt_long, `--` ending the options, --help and --version answered
// without starting anything, and a usage error as one line on standard error
// with exit status 2.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "programs/cli/data_file.h"

namespace cli {

enum class Program { oneway, contrasts, control };

// The program's name as it is called.
std::string_view program_name(Program program);

inline constexpr int kStatusUsage = 2;  // a usage error: nothing was started

// What the command line asks for, as parsed; nothing is checked against the
// data here.
struct CommandLine {
  enum class Action { session, batch, help, version, usage_error };
  Action action = Action::session;
  Program program = Program::oneway;
  bool accurate = false;               // the exact figures beside the classic ones
  bool p_values = false;               // the probabilities of the tests below the report
  std::string file;                    // batch: the data file, "-" for standard input
  // batch: every file, in order ("-" standard input), the first one `file`;
  // the data files of one design, or its sums or summaries.
  std::vector<std::string> files;
  enum class Input { data, sums, summary };
  Input input = Input::data;
  bool write_sums = false;             // the design's exact sums in place of the report
  ReadOptions read;                    // batch: its layout and where its data start
  std::vector<std::string> contrasts;  // contrasts: each --contrast's coefficients, as given
  std::string control;                 // control: --control's label ("" for the first treatment)
  bool json = false;                   // write the JSON report
  std::string json_file;               // to this file; to standard output (batch only) when empty
  std::string error;  // for Action::usage_error: what is wrong, without the program name
};

// Parses the arguments after the program name.  getopt_long keeps its
// position in globals; each call starts it afresh.
CommandLine parse_command_line(Program program, const std::vector<std::string>& arguments);

// The text of --help and --version.
std::string usage_text(Program program);
std::string version_text(Program program);

// The one line on standard error for a usage error: the program name, what
// is wrong and the hint to --help, with its line end.
std::string usage_error_line(Program program, std::string_view error);

}  // namespace cli
