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
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The wall-clock seconds of one run, or a negative number when it failed.
double run(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  const double start = now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = now() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double best_of(int times, const std::vector<std::string>& words) {
  double best = run(words);
  for (int i = 1; i < times && best >= 0; ++i) {
    const double r = run(words);
    if (r < best) best = r;
  }
  return best;
}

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
  return run({"sh", "-c", std::string("command -v ") + program + " >/dev/null"}) >= 0;
}

void line(const char* what, double seconds) {
  if (seconds < 0) {
    std::printf("%-46s failed\n", what);
  } else {
    std::printf("%-46s %8.3f s\n", what, seconds);
  }
}

}  // namespace

int main() {
  const std::string equal = make_file("comparisons_equal", [](int) { return 10; });
  const std::string unequal = make_file("comparisons_unequal", [](int g) { return 5 + g % 7; });
  std::printf("100 groups: 1,000 values of one size, 784 of sizes 5 to 11\n");
  line("wc -l (the floor)", best_of(3, {"wc", "-l", equal}));
  line("control (the report alone)", best_of(3, {CONTROL_PATH, equal}));
  line("control --p-values --intervals", best_of(3, {CONTROL_PATH, "--p-values", "--intervals", equal}));
  line("control --p-values --intervals, sizes 5 to 11",
       best_of(3, {CONTROL_PATH, "--p-values", "--intervals", unequal}));
  line("oneway (the report alone)", best_of(3, {ONEWAY_PATH, equal}));
  line("oneway --pairs=tukey", best_of(3, {ONEWAY_PATH, "--pairs=tukey", equal}));
  line("oneway --pairs=games-howell", best_of(3, {ONEWAY_PATH, "--pairs=games-howell", equal}));
  line("oneway --pairs=games-howell, sizes 5 to 11",
       best_of(3, {ONEWAY_PATH, "--pairs=games-howell", unequal}));
  if (on_path("Rscript")) {
    const std::string tukey = "d <- read.csv('" + equal +
                              "'); invisible(TukeyHSD(aov(value ~ factor(group), d)))";
    line("R TukeyHSD(aov(...)) (with R's start)", best_of(3, {"Rscript", "-e", tukey}));
    line("R start alone (Rscript -e 0)", best_of(3, {"Rscript", "-e", "0"}));
  }
  std::remove(equal.c_str());
  std::remove(unequal.c_str());
  return 0;
}
