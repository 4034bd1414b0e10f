// One command run and timed, for the benchmarks that time whole commands:
// the wall-clock seconds from fork to its end, its exit status and its peak
// memory.  Header only; each benchmark is one program.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace bench {

inline double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Where a run's standard streams go and where it runs.
struct RunPlace {
  std::string input;                 // standard input from this file; "" keeps ours
  std::string output = "/dev/null";  // standard output, truncated
  bool quiet = false;                // standard error to /dev/null too
  int core = -1;                     // pinned to this core; -1 for any
};

struct Timed {
  double seconds = 0;
  int status = -1;  // the exit status, or 128 + the signal that ended it
  long max_rss_kib = 0;
  bool ok() const { return status == 0; }
};

inline Timed timed_run(const std::vector<std::string>& words, const RunPlace& place = {}) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  const double start = now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (place.core >= 0) {
      cpu_set_t set;
      CPU_ZERO(&set);
      CPU_SET(place.core, &set);
      sched_setaffinity(0, sizeof set, &set);
    }
    if (!place.input.empty()) dup2(open(place.input.c_str(), O_RDONLY), 0);
    const int out = open(place.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    if (place.quiet) dup2(open("/dev/null", O_WRONLY), 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Timed r;
  r.seconds = now() - start;
  r.max_rss_kib = usage.ru_maxrss;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// The fastest of `times` runs; it stops at a failed run, which it gives.
inline Timed best_of(int times, const std::vector<std::string>& words, const RunPlace& place = {}) {
  Timed best = timed_run(words, place);
  for (int i = 1; i < times && best.ok(); ++i) {
    const Timed r = timed_run(words, place);
    if (!r.ok() || r.seconds < best.seconds) best = r;
  }
  return best;
}

}  // namespace bench
