// Paste benchmark: a 100-treatment by 100-value design pasted into oneway at
// an 80x25 pseudo-terminal, the bytes typed as fast as the terminal takes
// them, the output read by a terminal emulator (libvterm).  It prints:
//
//   - the bytes oneway sends to the terminal per byte of the session's text,
//     as the piped output gives it (goal: at most 1.2);
//   - oneway's wall time from the paste to its end, against the same time of
//     a trivial process (bench_paste_reference) that reads the same pasted
//     bytes and writes the session's text through the same kind of
//     pseudo-terminal (goal: at most 1.5);
//   - whether the bytes oneway sent, played on a terminal that keeps a
//     history, leave the session's text there: the history followed by the
//     screen, row for row.
//
// It prints and asserts nothing.  Run it from a Release build:
//
//   cmake --preset default && cmake --build --preset default --target bench_paste
//   build/default/bench/paste/bench_paste [runs]
//
// Each time is the best of `runs` runs (default 5).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/display/emulator.h"
#include "tests/terminal/pty_harness.h"

namespace {

using Clock = std::chrono::steady_clock;
using pty_harness::Milliseconds;
using pty_harness::Session;

constexpr int kTreatments = 100;
constexpr int kValues = 100;
const Milliseconds kLong(120000);

// The keys of the whole entry: k, then each count and its values, each
// ended by Enter (CR, as a terminal sends it).
std::string pasted_entry() {
  std::string keys = std::to_string(kTreatments) + "\r";
  for (int i = 1; i <= kTreatments; ++i) {
    keys += std::to_string(kValues) + "\r";
    for (int j = 1; j <= kValues; ++j) {
      const int v = (i * 37 + j * 101) % 1000;
      keys += std::to_string(v / 10) + "." + std::to_string(v % 10) + "\r";
    }
  }
  return keys;
}

[[noreturn]] void give_up(const std::string& why, const Session& s) {
  std::fprintf(stderr, "bench_paste: %s\n%s\n", why.c_str(), s.error_output().c_str());
  std::exit(1);
}

std::string piped_session_text(const std::string& keys) {
  Session s(ONEWAY_PATH, {.pipe_input = true, .pipe_output = true, .controlling_terminal = false});
  s.type(keys);
  s.close_input();
  const auto status = s.wait_for_exit(kLong);
  if (!status || !status->exited || status->code != 0) give_up("the piped run failed", s);
  return s.piped_output();
}

struct Run {
  double seconds = 0;           // from the paste to the end
  std::string terminal_output;  // everything sent to the terminal
};

// Starts `program`, waits until `ready` is on the screen, pastes `keys` and
// waits for the end.
Run paste_run(const std::string& program, const std::vector<std::string>& arguments,
              const std::string& ready, const std::string& keys) {
  Session s(program, {.arguments = arguments});
  if (!s.wait_for_text(ready, kLong)) give_up("no \"" + ready + "\" from " + program, s);
  const auto start = Clock::now();
  s.type(keys);
  const auto status = s.wait_for_exit(kLong);
  const auto end = Clock::now();
  if (!status || !status->exited || status->code != 0) give_up(program + " failed", s);
  return Run{std::chrono::duration<double>(end - start).count(), s.terminal_output()};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string keys = pasted_entry();
  const std::string text = piped_session_text(keys);

  char text_file[] = "/tmp/bench_paste_text.XXXXXX";
  const int fd = mkstemp(text_file);
  if (fd < 0) return 1;
  close(fd);
  std::ofstream(text_file, std::ios::binary) << text;

  std::vector<double> oneway_times, reference_times;
  std::string oneway_output;
  for (int r = 0; r < runs; ++r) {
    const Run oneway = paste_run(ONEWAY_PATH, {}, "Enter number of treatments - k?", keys);
    oneway_times.push_back(oneway.seconds);
    oneway_output = oneway.terminal_output;
    const Run reference = paste_run(REFERENCE_PATH, {text_file, std::to_string(keys.size())},
                                    "ANOVA - 1 Way Classification", keys);
    reference_times.push_back(reference.seconds);
  }
  unlink(text_file);

  const double oneway_best = *std::min_element(oneway_times.begin(), oneway_times.end());
  const double reference_best = *std::min_element(reference_times.begin(), reference_times.end());
  std::printf("pasted: %zu bytes; session text: %zu bytes\n", keys.size(), text.size());
  std::printf("bytes to the terminal per byte of session text: %.3f (%zu bytes; goal <= 1.2)\n",
              static_cast<double>(oneway_output.size()) / static_cast<double>(text.size()),
              oneway_output.size());
  std::printf(
      "wall time against the trivial process: %.2f (%.3f s against %.3f s, best of %d;"
      " goal <= 1.5)\n",
      oneway_best / reference_best, oneway_best, reference_best, runs);

  display_testing::Emulator terminal(25, 80, true);
  terminal.feed(oneway_output);
  const std::string difference =
      display_testing::first_difference(text, display_testing::held_text(terminal));
  std::printf("terminal history and screen against the session text: %s\n",
              difference.empty() ? "the same, row for row" : difference.c_str());
  return 0;
}
