// Startup benchmark: the time from starting oneway on a pseudo-terminal until
// its first prompt "Enter number of treatments - k" has arrived on the
// terminal, against a trivial static C program that writes the same prompt.  The
// goal is a median ratio of at most 1.3.  The figures are printed, never
// checked.
//
// Run (after building the target):
//   cmake --build build/<dir> --target bench_startup
//   build/<dir>/bench/startup/bench_startup [runs]     (default 200 runs each)
//
// Each run opens a pseudo-terminal of 25 x 80 with forkpty(), starts the
// binary on it and reads the terminal until the prompt's words have come
// (escape sequences and blanks are skipped, since a drawing may move the
// cursor over blank cells instead of writing them); then the child is killed.
// The two programs take turns, so that both see the same machine state.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The prompt's characters without its blanks.
constexpr std::string_view kPromptWords = "Enternumberoftreatments-k";

// Feeds terminal bytes and tells when the prompt's words have appeared,
// skipping escape sequences, control bytes and blanks.
class PromptWatch {
 public:
  bool feed(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned char b = static_cast<unsigned char>(bytes[i]);
      switch (state_) {
        case State::text:
          if (b == 0x1B) {
            state_ = State::escape;
          } else if (b > ' ') {
            seen_ += static_cast<char>(b);
          }
          break;
        case State::escape:
          state_ = (b == '[') ? State::csi : (b == ']' ? State::osc : State::text);
          break;
        case State::csi:
          if (b >= 0x40 && b <= 0x7E) state_ = State::text;
          break;
        case State::osc:
          if (b == 0x07 || b == '\\') state_ = State::text;
          break;
      }
    }
    if (seen_.find(kPromptWords) != std::string::npos) return true;
    if (seen_.size() > kPromptWords.size()) seen_.erase(0, seen_.size() - kPromptWords.size());
    return false;
  }

 private:
  enum class State { text, escape, csi, osc };
  State state_ = State::text;
  std::string seen_;
};

// One start of `path`; the seconds until the prompt, or nothing on a timeout.
std::optional<double> time_to_prompt(const char* path) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const Clock::time_point start = Clock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    std::perror("forkpty");
    std::exit(1);
  }
  if (pid == 0) {
    execl(path, path, static_cast<char*>(nullptr));
    _exit(127);
  }

  PromptWatch watch;
  std::optional<double> seconds;
  char buffer[65536];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;  // no prompt within 5 s
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    if (watch.feed(buffer, static_cast<std::size_t>(got))) {
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
      break;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(master);
  return seconds;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  std::vector<double> oneway, trivial;
  int oneway_timeouts = 0, trivial_timeouts = 0;
  for (int r = 0; r < runs; ++r) {
    if (auto s = time_to_prompt(ONEWAY_PATH))
      oneway.push_back(*s);
    else
      ++oneway_timeouts;
    if (auto s = time_to_prompt(TRIVIAL_PATH))
      trivial.push_back(*s);
    else
      ++trivial_timeouts;
  }
  std::printf("startup to the first prompt on a pseudo-terminal, %d runs each\n", runs);
  if (oneway.empty() || trivial.empty()) {
    std::printf("no prompt seen (timeouts: oneway %d, trivial %d)\n", oneway_timeouts,
                trivial_timeouts);
    return 1;
  }
  const double a = median(oneway), b = median(trivial);
  std::printf("  oneway   median %8.3f ms  (min %.3f, timeouts %d)\n", a * 1e3,
              *std::min_element(oneway.begin(), oneway.end()) * 1e3, oneway_timeouts);
  std::printf("  trivial  median %8.3f ms  (min %.3f, timeouts %d)\n", b * 1e3,
              *std::min_element(trivial.begin(), trivial.end()) * 1e3, trivial_timeouts);
  std::printf("  ratio of the medians %.2f (goal: at most 1.3)\n", a / b);
  return 0;
}
