// Pictures benchmark: oneway's report of a long-format file of 10^6 values
// in 10 treatments, alone, with --plot and with --svg=OUT, and awk summing
// the same column beside them.  The goal: the picture takes the report's
// time order, the reading of the file (its quartiles come from the values
// read back once more, and sorted), and the SVG keeps its size bounded by
// the thinning of the points.  The figures are printed, never checked.
//
// Run (after building the target):
//   cmake --build build/<dir> --target bench_plot
//   build/<dir>/bench/plot/bench_plot
//
// Times are the best of five wall-clock runs, standard output to /dev/null.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/timed_run.h"

namespace {

// `values` observations in 10 treatments, one per line: "t3 100.4172".
std::string make_file(long values) {
  char path[] = "/tmp/plot_bench_XXXXXX";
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
  const std::string data = make_file(1000000);
  const std::string svg = data + ".svg";

  const bench::Timed awk = bench::best_of(5, {"awk", "{s += $2} END {print s}", data});
  const bench::Timed report = bench::best_of(5, {ONEWAY_PATH, data});
  const bench::Timed plot = bench::best_of(5, {ONEWAY_PATH, "--plot", data});
  const bench::Timed picture = bench::best_of(5, {ONEWAY_PATH, "--svg=" + svg, data});
  struct stat st {};
  const long svg_bytes = stat(svg.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
  unlink(svg.c_str());
  unlink(data.c_str());

  std::printf("10^6 values in 10 treatments, long format\n");
  std::printf("  awk sum of the values          %8.3f s\n", awk.seconds);
  std::printf("  oneway FILE                    %8.3f s  (status %d)\n", report.seconds,
              report.status);
  std::printf("  oneway --plot FILE             %8.3f s  (status %d)  %.2f x the report\n",
              plot.seconds, plot.status, plot.seconds / report.seconds);
  std::printf("  oneway --svg=OUT FILE          %8.3f s  (status %d)  %.2f x the report\n",
              picture.seconds, picture.status, picture.seconds / report.seconds);
  std::printf("  SVG of 10 x 2000 points        %8ld bytes\n", svg_bytes);
  return 0;
}
