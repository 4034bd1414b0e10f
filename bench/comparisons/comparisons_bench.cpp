// Comparisons benchmark on 100 groups of 10 values (and of 5 to 11 values):
// control with --p-values --intervals (99 treatments against the control,
// Dunnett's probabilities and simultaneous intervals), and oneway with
// --pairs=tukey and --pairs=games-howell (4,950 pairs), against R's
// TukeyHSD(aov(...)) on the same file (R's start included; skipped when
// Rscript is not on the PATH) and wc -l as the floor of reading it.  The
// goals: control well under a second, the pairs under a second.  The
// figures are printed, never checked.
//
// Run (after building the target):
//   cmake --build build/<dir> --target bench_comparisons
//   build/<dir>/bench/comparisons/bench_comparisons
//
// Times are the best of three wall-clock runs, standard output to /dev/null.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/timed_run.h"

namespace {

// 100 groups "g0" .. "g99" with `size(g)` values each, long layout with a
// header, values of two decimals around 50.
std::string make_file(const char* name, int (*size)(int)) {
  const std::string path = std::string("/tmp/") + name + "_" + std::to_string(getpid()) + ".csv";
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::fputs("group,value\n", out);
  unsigned long state = 12345;
  for (int g = 0; g < 100; ++g) {
    for (int j = 0; j < size(g); ++j) {
      state = state * 6364136223846793005UL + 1442695040888963407UL;
      const long hundredths = 4000 + static_cast<long>((state >> 33) % 2000) + g;
      std::fprintf(out, "g%d,%ld.%02ld\n", g, hundredths / 100, hundredths % 100);
    }
  }
  std::fclose(out);
  return path;
}

bool on_path(const char* program) {
  return bench::timed_run({"sh", "-c", std::string("command -v ") + program + " >/dev/null"}).ok();
}

// The fastest of three runs, standard output and error to /dev/null.
bench::Timed best_of_three(const std::vector<std::string>& words) {
  bench::RunPlace quiet;
  quiet.quiet = true;
  return bench::best_of(3, words, quiet);
}

void line(const char* what, const bench::Timed& run) {
  if (!run.ok()) {
    std::printf("%-46s failed\n", what);
  } else {
    std::printf("%-46s %8.3f s\n", what, run.seconds);
  }
}

}  // namespace

int main() {
  const std::string equal = make_file("comparisons_equal", [](int) { return 10; });
  const std::string unequal = make_file("comparisons_unequal", [](int g) { return 5 + g % 7; });
  std::printf("100 groups: 1,000 values of one size, 784 of sizes 5 to 11\n");
  line("wc -l (the floor)", best_of_three({"wc", "-l", equal}));
  line("control (the report alone)", best_of_three({CONTROL_PATH, equal}));
  line("control --p-values --intervals", best_of_three({CONTROL_PATH, "--p-values", "--intervals", equal}));
  line("control --p-values --intervals, sizes 5 to 11",
       best_of_three({CONTROL_PATH, "--p-values", "--intervals", unequal}));
  line("oneway (the report alone)", best_of_three({ONEWAY_PATH, equal}));
  line("oneway --pairs=tukey", best_of_three({ONEWAY_PATH, "--pairs=tukey", equal}));
  line("oneway --pairs=games-howell", best_of_three({ONEWAY_PATH, "--pairs=games-howell", equal}));
  line("oneway --pairs=games-howell, sizes 5 to 11",
       best_of_three({ONEWAY_PATH, "--pairs=games-howell", unequal}));
  if (on_path("Rscript")) {
    const std::string tukey = "d <- read.csv('" + equal +
                              "'); invisible(TukeyHSD(aov(value ~ factor(group), d)))";
    line("R TukeyHSD(aov(...)) (with R's start)", best_of_three({"Rscript", "-e", tukey}));
    line("R start alone (Rscript -e 0)", best_of_three({"Rscript", "-e", "0"}));
  }
  std::remove(equal.c_str());
  std::remove(unequal.c_str());
  return 0;
}
