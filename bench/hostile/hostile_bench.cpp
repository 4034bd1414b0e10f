// Hostile piped input: oneway with standard input, output and error all
// pipes, fed input no person would type.  For each kind of input the time
// per MB of input and the peak resident memory are printed, with the ending
// the run reached; each must end clearly (every line refused at the prompt,
// the error report of a clear halt, or the early end of the input with its
// line on standard error), and the
// benchmark says so and exits 1 when one does not.  The figures are printed,
// never checked: the cost must stay linear in the input.
//
// Run (after building the target):
//   cmake --build build/<dir> --target bench_hostile
//   build/<dir>/bench/hostile/bench_hostile [ONEWAY]
// ONEWAY, when given, is another oneway binary to measure (of another build
// or version), in place of the one built beside the benchmark.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

struct Run {
  double seconds = 0;
  long max_rss_kib = 0;
  int status = -1;
  std::size_t output_bytes = 0;
  std::size_t refusals = 0;   // "?Redo from start" lines
  std::size_t overflows = 0;  // "Overflow" lines
  std::string tail;           // the end of the session text
  std::string errors;         // standard error
};

double now_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Counts the lines `line` in a text that arrives in pieces.
class LineCounter {
 public:
  explicit LineCounter(std::string_view line) : line_(line) {}
  void add(std::string_view piece) {
    carry_.append(piece);
    for (std::size_t at = carry_.find(line_); at != std::string::npos;
         at = carry_.find(line_, at + line_.size())) {
      ++count_;
      scanned_ = at + line_.size();
    }
    // Keep what may be the start of a line cut by the piece's end.
    const std::size_t keep =
        std::max(scanned_,
                 carry_.size() >= line_.size() ? carry_.size() - line_.size() + 1 : std::size_t{0});
    carry_.erase(0, keep);
    scanned_ = 0;
  }
  std::size_t count() const { return count_; }

 private:
  std::string line_;
  std::string carry_;
  std::size_t scanned_ = 0;
  std::size_t count_ = 0;
};

[[noreturn]] void die(const char* what) {
  std::perror(what);
  std::exit(2);
}

// The input of a run: `piece` written `times` times.  Only the writer
// process makes it, so that none of it counts in the program's memory (a
// forked child starts with its parent's resident pages).
struct Input {
  std::string_view piece;
  std::size_t times;
  std::size_t bytes() const { return piece.size() * times; }
};

// Writes the input into `fd` in pieces of about 64 KiB.
void write_input(int fd, const Input& input) {
  std::string block;
  const std::size_t per_block = std::max<std::size_t>(1, 65536 / input.piece.size());
  for (std::size_t i = 0; i < per_block; ++i) block.append(input.piece);
  for (std::size_t left = input.times; left > 0;) {
    const std::size_t now = std::min(left, per_block);
    std::string_view rest(block.data(), now * input.piece.size());
    while (!rest.empty()) {
      const ssize_t n = write(fd, rest.data(), rest.size());
      if (n <= 0) return;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    left -= now;
  }
}

// Runs oneway with the input written into its standard input by a writer
// process, standard output and standard error read here as they come.
const char* g_oneway = ONEWAY_PATH;

Run piped_run(const Input& input) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) die("pipe");
  const double start = now_seconds();
  const pid_t program = fork();
  if (program < 0) die("fork");
  if (program == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    execl(g_oneway, g_oneway, static_cast<char*>(nullptr));
    _exit(127);
  }
  const pid_t writer = fork();
  if (writer < 0) die("fork");
  if (writer == 0) {
    // The program may end before it read everything (a halt): the rest is
    // not wanted, so a broken pipe ends the writer quietly.
    signal(SIGPIPE, SIG_DFL);
    for (const int fd : {in[0], out[0], out[1], err[0], err[1]}) close(fd);
    write_input(in[1], input);
    _exit(0);
  }
  for (const int fd : {in[0], in[1], out[1], err[1]}) close(fd);

  Run run;
  LineCounter refusals("\n?Redo from start\n");
  LineCounter overflows("\nOverflow\n");
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open_files = 2;
  char buffer[1 << 16];
  while (open_files > 0) {
    if (poll(fds, 2, -1) < 0) die("poll");
    for (pollfd& p : fds) {
      if (p.fd < 0 || p.revents == 0) continue;
      const ssize_t n = read(p.fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(p.fd);
        p.fd = -1;
        --open_files;
        continue;
      }
      const std::string_view piece(buffer, static_cast<std::size_t>(n));
      if (p.fd == out[0]) {
        run.output_bytes += piece.size();
        refusals.add(piece);
        overflows.add(piece);
        run.tail.append(piece);
        if (run.tail.size() > 8192) run.tail.erase(0, run.tail.size() - 4096);
      } else {
        run.errors.append(piece);
      }
    }
  }
  rusage usage{};
  int status = 0;
  wait4(program, &status, 0, &usage);
  run.seconds = now_seconds() - start;
  waitpid(writer, nullptr, 0);
  run.max_rss_kib = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.refusals = refusals.count();
  run.overflows = overflows.count();
  return run;
}

// How a hostile run must end.
struct Ending {
  int status;
  const char* last_words;  // in the last rows of the session text
  std::size_t refusals;    // "?Redo from start" lines, exactly
  std::size_t overflows;   // of them after "Overflow"
  const char* errors;      // standard error, exactly
};

// The line of an early end: the input ran out at the count of treatments.
constexpr const char* kEndedAtK = "oneway: input ended at \"Enter number of treatments - k?\"\n";

struct Case {
  const char* name;
  Input input;
  Ending ending;
};

std::string first_line(const std::string& text) {
  const std::size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}

bool report(const Case& c) {
  const Run r = piped_run(c.input);
  const double mib = static_cast<double>(c.input.bytes()) / kMiB;
  const bool ended_clearly = r.status == c.ending.status &&
                             r.tail.find(c.ending.last_words) != std::string::npos &&
                             r.refusals == c.ending.refusals && r.overflows == c.ending.overflows &&
                             r.errors == c.ending.errors;
  std::printf("%-28s %8.2f MiB %7.2f s %8.3f s/MiB  peak %5ld KiB (%.1f MiB)\n", c.name, mib,
              r.seconds, r.seconds / mib, r.max_rss_kib, r.max_rss_kib / 1024.0);
  std::printf("  ending: status %d, %zu refusals (%zu of them Overflow), \"%s\" at the end%s%s\n",
              r.status, r.refusals, r.overflows, c.ending.last_words,
              r.errors.empty() ? "" : ", standard error: ", first_line(r.errors).c_str());
  if (!ended_clearly) {
    std::printf(
        "  NOT THE EXPECTED ENDING: want status %d, %zu refusals (%zu Overflow), \"%s\", "
        "standard error \"%s\"\n",
        c.ending.status, c.ending.refusals, c.ending.overflows, c.ending.last_words,
        first_line(c.ending.errors).c_str());
    std::printf("  last rows:\n%s\n",
                r.tail.substr(r.tail.size() > 400 ? r.tail.size() - 400 : 0).c_str());
  }
  return ended_clearly;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_oneway = argv[1];
  constexpr std::size_t kGarbageLines = 1000000;
  constexpr std::size_t kTenMiB = 10 * 1024 * 1024;
  constexpr std::size_t kLongLine = 100 * 1000 * 1000;
  constexpr std::size_t kDigits = 100000;
  // Lone continuation bytes, leads cut off by an ASCII byte, overlong forms,
  // bytes that begin nothing: all refused as keys; the '(' and 'z' between
  // them are typed, so each line is refused as not a number.
  constexpr std::string_view kInvalidUtf8 =
      "\xc3(\xa0\xa1\xe2\x82(\xf0(\x8c\xbc\xc0\xaf\xff\xfez\n";
  constexpr std::size_t kInvalidLines = kTenMiB / kInvalidUtf8.size();
  // A line with nothing but a 100000-digit number: 255 digits are kept, the
  // rest refused, and the number is too large.
  static const std::string kNumber = std::string(kDigits, '9') + "\n";

  const Case cases[] = {
      {"garbage lines (10^6)",
       {"x1,2;?\n", kGarbageLines},
       {130, "*Break*", kGarbageLines, 0, kEndedAtK}},
      // Every NUL is refused as a key: the one line is empty, the number 0,
      // and k = 0 halts with the error report.
      {"NUL bytes (10 MiB, one line)",
       {std::string_view("\0", 1), kTenMiB},
       {1, "Division by zero at address", 0, 0, ""}},
      {"invalid UTF-8 (10 MiB)",
       {kInvalidUtf8, kInvalidLines},
       {130, "*Break*", kInvalidLines, 0, kEndedAtK}},
      {"one 100 MB line, no line end", {"7", kLongLine}, {130, "*Break*", 1, 1, kEndedAtK}},
      {"a 100000-digit number", {kNumber, 1}, {130, "*Break*", 1, 1, kEndedAtK}},
  };
  std::printf("hostile piped input to %s: time per MiB of input, peak resident memory\n", g_oneway);
  bool all_clear = true;
  for (const Case& c : cases) all_clear = report(c) && all_clear;
  return all_clear ? 0 : 1;
}
