// Piped-session benchmark: the 100-treatment by 100-value design of the
// paste benchmark fed to oneway through a pipe (k, then each count and its
// values, one a line), its session text written to /dev/null or to a file,
// against `cat` given the same session text through a pipe and writing it to
// the same place.  The goal is a median ratio of at most 2.
//
// It prints the medians, the minima and the ratios, and asserts nothing.
// Run it from a Release build:
//
//   cmake --build --preset ci --target bench_piped
//   build/ci/bench/paste/bench_piped [runs]      (default 200 runs each)
//
// Each run starts the program with posix_spawn, writes its whole input into
// the pipe, closes it and waits for the end; the time is from the spawn to
// the end.  The two programs take turns, so that both see the same machine
// state.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTreatments = 100;
constexpr int kValues = 100;

// The lines of the whole entry, each ended by a line feed as a file has it.
std::string piped_entry() {
  std::string keys = std::to_string(kTreatments) + "\n";
  for (int i = 1; i <= kTreatments; ++i) {
    keys += std::to_string(kValues) + "\n";
    for (int j = 1; j <= kValues; ++j) {
      const int v = (i * 37 + j * 101) % 1000;
      keys += std::to_string(v / 10) + "." + std::to_string(v % 10) + "\n";
    }
  }
  return keys;
}

[[noreturn]] void give_up(const char* why) {
  std::perror(why);
  std::exit(1);
}

void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) give_up("write to the pipe");
    done += static_cast<std::size_t>(n);
  }
}

std::string read_all(int fd) {
  std::string out;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) give_up("read");
    if (n == 0) return out;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

// Runs `path` with `input` on a pipe as its standard input and `output_fd`
// as its standard output; the seconds from the start to the end.
double timed_run(const char* path, const std::string& input, int output_fd) {
  int in[2];
  if (pipe2(in, O_CLOEXEC) != 0) give_up("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
  char* const argv[] = {const_cast<char*>(path), nullptr};
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, path, &actions, nullptr, argv, environ) != 0) give_up(path);
  close(in[0]);
  write_all(in[1], input);
  close(in[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_piped: %s did not end with status 0\n", path);
    std::exit(1);
  }
  return seconds;
}

// The session text: oneway's standard output for the entry.
std::string session_text(const std::string& keys) {
  char name[] = "/tmp/bench_piped_text.XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) give_up("mkstemp");
  unlink(name);
  timed_run(ONEWAY_PATH, keys, fd);
  lseek(fd, 0, SEEK_SET);
  std::string text = read_all(fd);
  close(fd);
  return text;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// `runs` turns of oneway and cat writing to what `open_output` opens.
void compare(const char* where, int runs, const std::string& keys, const std::string& text,
             int (*open_output)()) {
  std::vector<double> oneway, cat;
  for (int r = 0; r < runs; ++r) {
    int fd = open_output();
    oneway.push_back(timed_run(ONEWAY_PATH, keys, fd));
    close(fd);
    fd = open_output();
    cat.push_back(timed_run(CAT_PATH, text, fd));
    close(fd);
  }
  const double a = median(oneway), b = median(cat);
  std::printf("stdout to %s, %d runs each\n", where, runs);
  std::printf("  oneway  median %7.3f ms  (min %.3f)\n", a * 1e3, minimum(oneway) * 1e3);
  std::printf("  cat     median %7.3f ms  (min %.3f)\n", b * 1e3, minimum(cat) * 1e3);
  std::printf("  ratio of the medians %.2f, of the minima %.2f (goal: at most 2)\n", a / b,
              minimum(oneway) / minimum(cat));
}

int open_null() {
  const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd < 0) give_up("/dev/null");
  return fd;
}

int open_file() {
  char name[] = "/tmp/bench_piped_out.XXXXXX";
  const int fd = mkostemp(name, O_CLOEXEC);
  if (fd < 0) give_up("mkstemp");
  unlink(name);
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const std::string keys = piped_entry();
  const std::string text = session_text(keys);
  std::printf("piped 100 x 100 session: %zu bytes in, %zu bytes of session text\n", keys.size(),
              text.size());
  compare("/dev/null", runs, keys, text, open_null);
  compare("a file", runs, keys, text, open_file);
  return 0;
}
