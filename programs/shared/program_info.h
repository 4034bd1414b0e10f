// What the shared code knows of a program: its name, the lines of --help
// that describe it, and the options it takes besides the shared ones.  Each
// program gives one of these to run_main(); nothing here names a program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shared {

struct ProgramOption {
  std::string name;             // the long name, without "--"
  bool takes_argument = false;  // a required argument
  bool needs_file = false;      // only a report from a data file uses it
  std::string help;             // its lines in --help, each with its line end
  // What is wrong with the option's argument (without the program name);
  // none when it is taken.
  std::optional<std::string> (*check)(std::string_view argument) = nullptr;
};

struct ProgramInfo {
  // The lists of figures a report has besides its named figures, each a
  // member of the JSON report's figures (present, perhaps empty, in every
  // report of the program).
  enum class FigureList { contrast_rows, comparisons };

  std::string name;     // as it is called
  std::string summary;  // the lines of --help below the usage line
  std::vector<ProgramOption> options;
  std::vector<FigureList> figure_lists;
};

}  // namespace shared
