// Large-file benchmark: all cores against one.
//   1. oneway FILE --accurate --json on 3*10^6 values in 10 treatments, with
//      --jobs=1 and with the default (one thread per core); goal: the
//      default at most half the one-core time.
//   2. the same on 10^8 values against `wc -l` on the same file; goal:
//      within 3 times wc's time.
// The figures are printed, never checked; the reports of --jobs=1 and of
// the default are compared byte for byte.  The files are made in TMPDIR
// (about 1.2 GB for the second) and removed at the end.
//
// Run (after building the target):
//   cmake --build build/<dir> --target bench_scale
//   build/<dir>/bench/scale/bench_scale [VALUES_OF_THE_LARGE_FILE]
//
// Times are the best of five wall-clock runs (three for the large file),
// standard output to a file; the file is read once before, so that every
// run finds it in the page cache.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/timed_run.h"

namespace {

std::string temporary(const char* name) {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/" + name + "." +
         std::to_string(getpid());
}

// One run, standard output to `out`; its wall-clock seconds.
double run(const std::vector<std::string>& words, const std::string& out) {
  bench::RunPlace place;
  place.output = out;
  const bench::Timed r = bench::timed_run(words, place);
  if (!r.ok()) std::fprintf(stderr, "%s ended with status %d\n", words[0].c_str(), r.status);
  return r.seconds;
}

double best_of(int times, const std::vector<std::string>& words, const std::string& out) {
  double best = run(words, out);
  for (int i = 1; i < times; ++i) best = std::min(best, run(words, out));
  return best;
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `values` observations in 10 treatments, one per line: "t3,103.4172".
void make_file(const std::string& path, long values) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::fputs("treatment,value\n", out);
  unsigned long state = 12345;
  for (long i = 0; i < values; ++i) {
    state = state * 6364136223846793005UL + 1442695040888963407UL;
    const long t = i % 10;
    std::fprintf(out, "t%ld,%ld.%04lu\n", t, 100 + t, (state >> 33) % 10000);
  }
  std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
  const long large_values = argc > 1 ? std::atol(argv[1]) : 100000000L;
  const std::string out1 = temporary("bench_scale_1.json");
  const std::string outn = temporary("bench_scale_n.json");
  const unsigned cores = std::thread::hardware_concurrency();

  const std::string medium = temporary("bench_scale_3e6.csv");
  make_file(medium, 3000000);
  run({"cat", medium}, "/dev/null");
  const double one = best_of(5, {ONEWAY_PATH, medium, "--accurate", "--json", "--jobs=1"}, out1);
  const double all = best_of(5, {ONEWAY_PATH, medium, "--accurate", "--json"}, outn);
  const bool same = contents(out1) == contents(outn);
  unlink(medium.c_str());
  std::printf("3*10^6 values in 10 treatments, oneway FILE --accurate --json (%u cores)\n", cores);
  std::printf("  --jobs=1                     %8.3f s\n", one);
  std::printf("  default (one job per core)   %8.3f s\n", all);
  std::printf("  ratio                        %8.2f  (goal at most 0.5)  reports %s\n", all / one,
              same ? "identical" : "DIFFER");

  const std::string large = temporary("bench_scale_large.csv");
  make_file(large, large_values);
  run({"cat", large}, "/dev/null");
  const double wc = best_of(3, {"wc", "-l", large}, "/dev/null");
  const double large_all = best_of(3, {ONEWAY_PATH, large, "--accurate", "--json"}, outn);
  const double large_one = run({ONEWAY_PATH, large, "--accurate", "--json", "--jobs=1"}, out1);
  const bool large_same = contents(out1) == contents(outn);
  unlink(large.c_str());
  unlink(out1.c_str());
  unlink(outn.c_str());
  std::printf("%ld values in 10 treatments\n", large_values);
  std::printf("  wc -l                        %8.3f s\n", wc);
  std::printf("  oneway FILE --accurate --json %7.3f s  (--jobs=1: %.3f s, reports %s)\n",
              large_all, large_one, large_same ? "identical" : "DIFFER");
  std::printf("  ratio to wc -l               %8.2f  (goal at most 3)\n", large_all / wc);
  return 0;
}
