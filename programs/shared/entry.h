// What a program's main() does with its command line: --help, --version and
// usage errors are answered here without starting anything; with no
// argument the interactive session runs as it always has.
#pragma once

#include <optional>
#include <string>

#include <string>

#include "console/model/console.h"
#include "programs/common/run_record.h"
#include "programs/common/run_settings.h"
#include "programs/shared/command_line.h"
#include "programs/shared/program_info.h"

namespace shared {

// A report from a data file: the exit status.
using BatchFn = int (*)(const CommandLine& line);

// The interactive session, run with the settings the command line gives.
using SessionFn = void (*)(console::Console& c, const common::RunSettings& settings);

// The settings of a run from its command line.
common::RunSettings run_settings(const CommandLine& line);

// What keeps a file run from drawing its picture: the SVG file --svg names
// is the data file, or the design is read as sums, without values; none
// when nothing does.
std::optional<std::string> picture_fault(const CommandLine& line);

// Writes the SVG document a run with --svg=OUT left in its record to OUT,
// replacing a file only whole; false after "PROGRAM: write error: OUT:
// REASON" on standard error.  True when there is none to write.
bool write_svg_file(const CommandLine& line, const common::RunRecord& record);

// The process exit status.
int run_main(const ProgramInfo& program, int argc, char** argv, SessionFn session, BatchFn batch);

}  // namespace shared
