// The command line of the three programs, GNU style: long options parsed by
// getopt_long, `--` ending the options, --help and --version answered
// without starting anything, and a usage error as one line on standard error
// with exit status 2.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/model/exit_status.h"
#include "programs/common/run_settings.h"
#include "programs/shared/data_file.h"
#include "programs/shared/program_info.h"

namespace shared {

using console::kStatusUsage;

// What the command line asks for, as parsed; nothing is checked against the
// data here.
struct CommandLine {
  enum class Action { session, batch, help, version, usage_error };
  Action action = Action::session;
  const ProgramInfo* program = nullptr;
  bool accurate = false;               // the exact figures beside the classic ones
  bool p_values = false;               // the probabilities of the tests below the report
  std::string file;                    // batch: the data file, "-" for standard input
  // batch: every file, in order ("-" standard input), the first one `file`;
  // the data files of one design, or its sums or summaries.
  std::vector<std::string> files;
  enum class Input { data, sums, summary };
  Input input = Input::data;
  bool write_sums = false;             // the design's exact sums in place of the report
  unsigned jobs = 0;                   // threads that read a large data file; 0: one per core
  ReadOptions read;                    // batch: its layout and where its data start
  common::GivenOptions options;        // the program's own options and the further shared ones
  bool json = false;                   // write the JSON report
  std::string json_file;               // to this file; to standard output (batch only) when empty
  std::string error;  // for Action::usage_error: what is wrong, without the program name
};

// Parses the arguments after the program name.  getopt_long keeps its
// position in globals; each call starts it afresh.
CommandLine parse_command_line(const ProgramInfo& program,
                               const std::vector<std::string>& arguments);

// The options every program takes beyond the classic ones (help, version,
// accurate, p-values, layout, data-start, json), each given to the run in
// CommandLine::options; the blocks below the report read theirs there.
const std::vector<ProgramOption>& shared_options();

// The text of --help and --version.
std::string usage_text(const ProgramInfo& program);
std::string version_text(const ProgramInfo& program);

// The one line on standard error for a usage error: the program name, what
// is wrong and the hint to --help, with its line end.
std::string usage_error_line(const ProgramInfo& program, std::string_view error);

}  // namespace shared
