// One-core benchmark: oneway --jobs=1 over long-format files, each run
// pinned to one core, against awk summing the value column and datamash's
// count, mean and variance per group on the same file:
//   - 10^7 values in 10 treatments, in treatment order and shuffled;
//   - 10^6 values in 10^5 treatments (datamash sorts with -s).
// Goals: at least 250 MB/s (at most 40 ns per value) and at most 0.3 of
// awk's time on 10^7 values, the shuffled file within 1.2 of the sorted
// one, and 10^5 treatments in at most datamash's time.  Others may be
// using the machine: every figure is the median of paired rounds (each
// round runs every command once, in turn).  The figures are printed, never
// checked.
//
// Run (after building the target):
//   cmake --build build/<dir> --target bench_one_core
//   build/<dir>/bench/one_core/bench_one_core [ROUNDS] [CORE]
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/common/timed_run.h"

namespace {

struct Command {
  const char* name;
  std::vector<std::string> words;
  std::string input;  // standard input from this file, or "" for /dev/null
  std::vector<double> seconds;
  int status = 0;
};

// Runs `c` once on `core`; standard output to /dev/null.
void run(Command& c, int core) {
  bench::RunPlace place;
  place.input = c.input.empty() ? "/dev/null" : c.input;
  place.core = core;
  const bench::Timed r = bench::timed_run(c.words, place);
  c.seconds.push_back(r.seconds);
  c.status = r.status;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// `values` lines "tN,100.4172" in `treatments` treatments of equal size, in
// treatment order or shuffled, under a header.
std::string make_file(long values, long treatments, bool shuffled) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(values));
  std::mt19937_64 rng(12345);
  const long per = values / treatments;
  char text[64];
  for (long i = 0; i < values; ++i) {
    const unsigned long digits = rng() % 10000;
    std::snprintf(text, sizeof text, "t%ld,%ld.%04lu\n", i / per, 50 + static_cast<long>(rng() % 100),
                  digits);
    lines.emplace_back(text);
  }
  if (shuffled) std::shuffle(lines.begin(), lines.end(), rng);
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/oneway_one_core_XXXXXX";
  const int fd = mkstemp(path.data());
  std::FILE* f = fdopen(fd, "w");
  std::fputs("group,value\n", f);
  for (const std::string& l : lines) std::fputs(l.c_str(), f);
  std::fclose(f);
  return path;
}

long file_bytes(const std::string& path) {
  struct stat s {};
  stat(path.c_str(), &s);
  return static_cast<long>(s.st_size);
}

void report(const char* title, std::vector<Command>& commands, long values, long bytes) {
  std::printf("%s (%ld bytes)\n", title, bytes);
  for (Command& c : commands) {
    const double s = median(c.seconds);
    std::printf("  %-34s %8.3f s %7.1f ns/value %7.1f MB/s  (status %d)\n", c.name, s,
                s * 1e9 / static_cast<double>(values), static_cast<double>(bytes) / s / 1e6,
                c.status);
  }
}

double med(const Command& c) {
  return median(c.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const int core = argc > 2 ? std::atoi(argv[2]) : 0;
  const std::string sorted = make_file(10000000, 10, false);
  const std::string shuffled = make_file(10000000, 10, true);
  const std::string many = make_file(1000000, 100000, true);
  const std::string awk = "awk";
  std::vector<Command> large = {
      {"oneway --jobs=1 FILE", {ONEWAY_PATH, "--jobs=1", sorted}, "", {}},
      {"oneway --jobs=1 FILE --accurate --json", {ONEWAY_PATH, "--jobs=1", sorted, "--accurate", "--json"}, "", {}},
      {"oneway --jobs=1 SHUFFLED", {ONEWAY_PATH, "--jobs=1", shuffled}, "", {}},
      {"awk sum of the values", {awk, "-F,", "{s += $2} END {print s}", sorted}, "", {}},
      {"datamash count mean svar", {"datamash", "-t,", "-H", "-g1", "count", "2", "mean", "2", "svar", "2"}, sorted, {}},
  };
  std::vector<Command> groups = {
      {"oneway --jobs=1 FILE --accurate --json", {ONEWAY_PATH, "--jobs=1", many, "--accurate", "--json"}, "", {}},
      {"datamash -s count mean svar", {"datamash", "-t,", "-H", "-s", "-g1", "count", "2", "mean", "2", "svar", "2"}, many, {}},
  };
  for (int r = 0; r < rounds; ++r) {
    for (Command& c : large) run(c, core);
    for (Command& c : groups) run(c, core);
  }
  report("10^7 values in 10 treatments, one core", large, 10000000, file_bytes(sorted));
  std::printf("  oneway / awk %.2f (goal at most 0.3), oneway / datamash %.2f, shuffled / sorted %.2f "
              "(goal at most 1.2)\n",
              med(large[0]) / med(large[3]), med(large[0]) / med(large[4]),
              med(large[2]) / med(large[0]));
  report("10^6 values in 10^5 treatments, one core", groups, 1000000, file_bytes(many));
  std::printf("  oneway / datamash %.2f (goal at most 1)\n", med(groups[0]) / med(groups[1]));
  unlink(sorted.c_str());
  unlink(shuffled.c_str());
  unlink(many.c_str());
  return 0;
}
