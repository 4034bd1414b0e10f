// Memory benchmark: the peak resident memory of whole piped runs of oneway,
// standard input from a generated design file and standard output to a pipe.
// The goal is at most 4 MiB.  The figures are printed, never checked.
//
// Run (after building the target):
//   cmake --build build/<dir> --target bench_memory
//   build/<dir>/bench/memory/bench_memory
//
// Two designs: the worked example (two treatments of three) and the full
// tables (100 treatments of 100 observations).  The peak is the child's
// ru_maxrss from wait4(), in KiB.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Peak {
  long max_rss_kib = 0;
  int status = -1;
  std::size_t output_bytes = 0;
};

// Runs oneway with `design` as its standard input and a pipe as its output.
Peak piped_run(const std::string& design) {
  char path[] = "/tmp/oneway_design_XXXXXX";
  const int file = mkstemp(path);
  if (file < 0 ||
      write(file, design.data(), design.size()) != static_cast<ssize_t>(design.size())) {
    std::perror("design file");
    std::exit(1);
  }
  lseek(file, 0, SEEK_SET);
  unlink(path);

  int out[2];
  if (pipe(out) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(file, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    close(file);
    execl(ONEWAY_PATH, ONEWAY_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  close(file);

  Peak peak;
  char buffer[65536];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
    peak.output_bytes += static_cast<std::size_t>(got);
  }
  close(out[0]);
  rusage usage{};
  int status = 0;
  wait4(pid, &status, 0, &usage);
  peak.max_rss_kib = usage.ru_maxrss;
  peak.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return peak;
}

std::string full_tables() {
  std::string keys = "100\n";
  std::uint32_t state = 2024;
  for (int i = 1; i <= 100; ++i) {
    keys += "100\n";
    for (int j = 1; j <= 100; ++j) {
      state = state * 1664525u + 1013904223u;
      keys +=
          std::to_string(i * 10 + (state >> 8) % 1000) + "." + std::to_string(state % 10) + "\n";
    }
  }
  return keys;
}

void report(const char* name, const Peak& p) {
  std::printf("  %-34s peak %6ld KiB (%.2f MiB), exit status %d, %zu bytes of output\n", name,
              p.max_rss_kib, p.max_rss_kib / 1024.0, p.status, p.output_bytes);
}

}  // namespace

int main() {
  std::printf("peak resident memory of piped oneway runs (goal: at most 4 MiB)\n");
  report("two treatments of three", piped_run("2\n3\n1\n2\n3\n3\n4\n5\n6\n"));
  report("100 treatments of 100", piped_run(full_tables()));
  return 0;
}
