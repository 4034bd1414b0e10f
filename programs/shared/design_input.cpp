/*
 * Reads the command line's files one after another into a single design, then either leaves it for
 * the report or writes its sums to standard output. The first fault ends the run, so no later file
 * is read.
 */
#include "programs/shared/design_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/terminal/write_error.h"
#include "console/terminal/terminal.h"
#include "programs/common/analyses_block.h"
#include "programs/shared/batch_run.h"
#include "programs/shared/piece_read.h"
#include "programs/shared/sums_file.h"

namespace shared {

std::optional<int> load_design(const CommandLine& line, FileDesign& design) {
  // This comes before the loop because values are kept as written only from this call on; sums and
  // summaries bring none to keep.
  if (line.input == CommandLine::Input::data && common::analyses_wanted(line.options)) {
    design.keep_written_values(ValueSpool::memory_bound());
  }
  for (const std::string& path : line.files) {
    std::optional<Fault> fault;
    switch (line.input) {
      case CommandLine::Input::data:
        fault = read_design_file_in_pieces(path, line.read,
                                           line.jobs == 0 ? machine_cores() : line.jobs, design);
        break;
      case CommandLine::Input::sums:
        fault = read_sums_file(path, SumsKind::sums, design);
        break;
      case CommandLine::Input::summary:
        fault = read_sums_file(path, SumsKind::summary, design);
        break;
    }
    if (fault) {
      // A file that cannot be read, or not as it stands: the program names it.
      if (!fault->place) fault->program = line.program->name;
      return refuse_input(line, fault->text());
    }
  }
  if (!line.write_sums) return std::nullopt;
  if (write_sums(stdout, design)) return 0;
  // errno is read right after write_sums, before another call can change it.
  console::print_write_error(line.program->name, errno);
  return console::kStatusWriteError;
}

}  // namespace shared
