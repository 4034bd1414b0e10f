// Whole reports from a data file, through the programs' own entry as the
// real binaries run it: the file read into the design, its values kept in
// the spool (in memory or, for every other input, all in the temporary
// file), the classic computation's passes over them, the exact figures,
// the report, the blocks below it and the JSON report.  Whatever the bytes,
// a run ends with one of the documented statuses and never aborts; the
// sanitizers catch what goes wrong on the way.
//
// The first two bytes choose the program and its options; for contrasts the
// next line is the --contrast argument.  The rest is the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "programs/contrasts/contrasts.h"
#include "programs/contrasts/contrasts_file.h"
#include "programs/contrasts/contrasts_program.h"
#include "programs/control/control.h"
#include "programs/control/control_file.h"
#include "programs/control/control_program.h"
#include "programs/oneway/oneway.h"
#include "programs/oneway/oneway_file.h"
#include "programs/oneway/oneway_program.h"
#include "programs/shared/entry.h"

namespace {

int g_file = -1;  // the data file, a memory file rewritten for each input

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

void write_file(const char* data, std::size_t size) {
  if (ftruncate(g_file, 0) != 0) fail("ftruncate");
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(g_file, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) fail("pwrite");
    done += static_cast<std::size_t>(n);
  }
}

bool documented(int status) {
  switch (status) {
    case 0:
    case 1:
    case 2:
    case 70:
    case 71:
    case 74:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_file = memfd_create("data", 0);
  if (g_file < 0) fail("memfd_create");
  // The reports go nowhere: only their making is looked at.
  std::FILE* null = std::freopen("/dev/null", "w", stdout);
  if (null == nullptr) fail("/dev/null");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;
  const unsigned choice = data[0];
  const unsigned more = data[1];
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);

  const int program = static_cast<int>(choice % 3);
  std::vector<std::string> words{program == 0 ? "oneway" : program == 1 ? "contrasts" : "control"};
  const std::string path = "/proc/self/fd/" + std::to_string(g_file);
  words.push_back(path);
  if (program == 1) {
    const std::size_t end = rest.find('\n');
    words.push_back("--contrast=" + std::string(rest.substr(0, end)));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  if (choice & 0x04) words.push_back("--accurate");
  if (choice & 0x08) words.push_back("--p-values");
  if (choice & 0x10) words.push_back("--json=/dev/null");
  if (choice & 0x20) words.push_back("--plot");
  const char* layouts[] = {nullptr, "--layout=long", "--layout=wide", nullptr};
  if (const char* layout = layouts[(choice >> 6) & 3]) words.push_back(layout);
  const char* inputs[] = {nullptr, "--sums", "--summary", "--write-sums"};
  if (const char* input = inputs[more & 3]) words.push_back(input);
  words.push_back((more & 0x04) ? "--jobs=2" : "--jobs=1");
  // Every analysis below the report, from the values kept as written.
  if (more & 0x10) words.push_back("--all");
  // Every other input keeps no value in memory: all go to the temporary
  // file and are read back from it.
  setenv("ANOVA_SPOOL_MEMORY", (more & 0x08) ? "0" : "67108864", 1);

  write_file(rest.data(), rest.size());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  int status = 0;
  switch (program) {
    case 0:
      status = shared::run_main(oneway::program_info(), argc, argv.data(), oneway::run_oneway,
                                oneway::run_oneway_file);
      break;
    case 1:
      status = shared::run_main(contrasts::program_info(), argc, argv.data(),
                                contrasts::run_contrasts, contrasts::run_contrasts_file);
      break;
    default:
      status = shared::run_main(control::program_info(), argc, argv.data(), control::run_control,
                                control::run_control_file);
      break;
  }
  std::fflush(stdout);
  // An internal error or out of memory is no crash, but it is a fault here.
  if (!documented(status) || status == 70 || status == 71) {
    fail("status " + std::to_string(status));
  }
  return 0;
}
