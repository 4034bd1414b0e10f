// A built program run as a child process with the given arguments, its
// standard input fed from a string and its standard output and standard
// error collected, as a shell script would run it.
#pragma once

#include <string>
#include <vector>

namespace cli_testing {

struct Finished {
  int status = -1;  // the exit status; 128 + n when ended by signal n
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs `path` with `arguments` in the directory `directory` (the test's own
// when empty) and waits for it to end; a run longer than a minute is killed.
Finished run_program(const std::string& path, const std::vector<std::string>& arguments,
                     const std::string& input = "", const std::string& directory = "");

}  // namespace cli_testing
