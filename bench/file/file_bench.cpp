// Data-file benchmark: oneway reading a long-format file of 10^6 values in
// 10 treatments with --accurate --json, against awk summing the value column
// of the same file, and the peak memory of oneway for 10^4 and 10^6 values.
// The goal: at most twice awk's time, and the same peak memory for both
// sizes (memory grows with the treatments, not the values).  And every
// analysis below the report (--all) on the same file against the plain
// report: the goal at most three times its time.  The figures are
// printed, never checked.
//
// Run (after building the target):
//   cmake --build build/<dir> --target bench_file
//   build/<dir>/bench/file/bench_file
//
// Times are the best of five wall-clock runs, standard output to /dev/null;
// the peak is the child's ru_maxrss from wait4(), in KiB.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/timed_run.h"

namespace {

// `values` observations in 10 treatments, one per line: "t3 100.4172".
std::string make_file(long values) {
  char path[] = "/tmp/oneway_bench_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    std::perror("mkstemp");
    std::exit(1);
  }
  std::FILE* out = fdopen(fd, "w");
  unsigned long state = 12345;
  for (long i = 0; i < values; ++i) {
    state = state * 6364136223846793005UL + 1442695040888963407UL;
    const long t = i % 10;
    std::fprintf(out, "t%ld %ld.%04lu\n", t, 100 + t, (state >> 33) % 10000);
  }
  std::fclose(out);
  return path;
}

}  // namespace

int main() {
  const std::string large = make_file(1000000);
  const std::string small = make_file(10000);

  const bench::Timed awk = bench::best_of(5, {"awk", "{s += $2} END {print s}", large});
  const bench::Timed oneway = bench::best_of(5, {ONEWAY_PATH, large, "--accurate", "--json"});
  const bench::Timed oneway_small = bench::best_of(5, {ONEWAY_PATH, small, "--accurate", "--json"});
  // The analyses below the report on the same file against the plain report.
  const bench::Timed plain = bench::best_of(5, {ONEWAY_PATH, large});
  const bench::Timed all = bench::best_of(5, {ONEWAY_PATH, large, "--all"});
  unlink(large.c_str());
  unlink(small.c_str());

  std::printf("10^6 values in 10 treatments, long format\n");
  std::printf("  awk sum of the values        %8.3f s\n", awk.seconds);
  std::printf("  oneway FILE --accurate --json %7.3f s  (status %d)\n", oneway.seconds,
              oneway.status);
  std::printf("  ratio                        %8.2f  (goal at most 2)\n",
              oneway.seconds / awk.seconds);
  std::printf("  oneway FILE                  %8.3f s  (status %d)\n", plain.seconds, plain.status);
  std::printf("  oneway FILE --all            %8.3f s  (status %d, peak %ld KiB)\n", all.seconds,
              all.status, all.max_rss_kib);
  std::printf("  ratio --all / plain          %8.2f  (goal at most 3)\n",
              all.seconds / plain.seconds);
  std::printf("peak memory of oneway: 10^4 values %ld KiB, 10^6 values %ld KiB\n",
              oneway_small.max_rss_kib, oneway.max_rss_kib);
  return 0;
}
