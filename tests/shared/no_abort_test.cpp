// The programs never abort: a crafted header, a closed or full output, a
// temporary folder that is missing, full or read-only, a file size limit
// and a memory limit each end with one line on standard error and the
// documented status, through the real binary; and the JSON report's file
// never takes the place of data.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/shared/run_program.h"
#include "tests/support/temp_directory.h"

#if defined(__SANITIZE_ADDRESS__)
#define ANOVA_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ANOVA_UNDER_ASAN 1
#endif
#endif

namespace {

using cli_testing::Finished;
using cli_testing::run_program;

const std::string kOneway = ONEWAY_PATH;

Finished shell(const std::string& script) {
  return run_program("/bin/sh", {"-c", script});
}

// A long design, 20,000 values in two treatments, written once.
const std::string& long_design() {
  static testing_support::TempDirectory folder("no-abort-design");
  static const std::string path = [] {
    std::string text;
    for (int v = 1; v <= 20000; ++v) text += (v % 2 ? "a," : "b,") + std::to_string(v) + "\n";
    return folder.file("long.csv", text);
  }();
  return path;
}

// The long design on standard input, run with `settings` (variables) and
// `arguments`: its blocks all go to the temporary file, as the spool keeps
// none in memory.
std::string spilled_run(const std::string& settings, const std::string& arguments) {
  return "env ANOVA_SPOOL_MEMORY=0 " + settings + " " + kOneway + " - " + arguments;
}
std::string spilled(const std::string& settings, const std::string& arguments) {
  return "exec < " + long_design() + " && " + spilled_run(settings, arguments);
}

// Whether this process can make a private mount namespace (root, or a
// machine that allows it): checked in a child, which is then gone.
bool can_make_mount_namespace() {
  const pid_t child = fork();
  if (child == 0) _exit(unshare(CLONE_NEWNS) == 0 ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         run_program("/bin/sh", {"-c", "command -v unshare && command -v mount"}).status == 0;
}

TEST(NoAbort, ACraftedNistHeaderIsAFaultOfTheFile) {
  testing_support::TempDirectory scratch("no-abort");
  const std::string header =
      scratch.file("s.dat", "NIST/ITL StRD\nData (lines 99999999999999999999 to 100)\n");
  const Finished run = run_program(kOneway, {header});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            header + ":2:13: no such line as the first data line '99999999999999999999'\n");
}

TEST(NoAbort, HelpAndVersionReportTheirWriteError) {
  for (const char* option : {"--help", "--version"}) {
    const Finished run = shell(kOneway + " " + option + " > /dev/full");
    EXPECT_EQ(run.status, 74) << option;
    EXPECT_EQ(run.err, "oneway: write error: No space left on device\n") << option;
  }
}

TEST(NoAbort, AClosedStandardOutputIsAWriteErrorNotTheTemporaryFile) {
  const Finished run = shell(spilled("", ">&-"));
  EXPECT_EQ(run.status, 74);
  EXPECT_EQ(run.err, "oneway: write error: Bad file descriptor\n");
  // The JSON report to standard output, the same.
  const Finished json = shell(spilled("", "--json >&-"));
  EXPECT_EQ(json.status, 74);
  EXPECT_EQ(json.err, "oneway: write error: Bad file descriptor\n");
}

TEST(NoAbort, TheTemporaryFileGoesInTmpdir) {
  const Finished missing = shell(spilled("TMPDIR=/nonexistent/folder", ""));
  EXPECT_EQ(missing.status, 74);
  EXPECT_EQ(missing.err,
            "oneway: cannot make a temporary file in /nonexistent/folder: No such file or "
            "directory\n");
  EXPECT_EQ(missing.out, "");

  testing_support::TempDirectory folder("no-abort-tmp");
  const Finished there = shell(spilled("TMPDIR=" + folder.directory(), ""));
  EXPECT_EQ(there.status, 0) << there.err;
  EXPECT_NE(there.out.find("Estimate of"), std::string::npos) << there.out;
}

TEST(NoAbort, AFullOrReadOnlyTemporaryFolderIsAWriteError) {
  if (!can_make_mount_namespace()) GTEST_SKIP() << "no private mount namespace on this machine";
  // A small tmpfs on a folder of its own in a namespace of the test's own:
  // full after a few blocks; then the same, read-only.  Not on /tmp, which
  // may hold the program itself (a fresh clone made there).
  const testing_support::TempDirectory folder("no-abort-tmpfs");
  const std::string tmp = folder.directory();
  const struct {
    const char* options;
    const char* reason;
  } folders[] = {{"size=16k", "No space left on device"}, {"size=16k,ro", "Read-only file system"}};
  for (const auto& f : folders) {
    SCOPED_TRACE(f.options);
    const Finished run = run_program(
        "/usr/bin/unshare", {"-m", "/bin/sh", "-c",
                             "exec < " + long_design() + "; mount -t tmpfs -o " + f.options +
                                 " none " + tmp + " && " + spilled_run("TMPDIR=" + tmp, "")});
    EXPECT_EQ(run.status, 74);
    const bool said = run.err.rfind("oneway: cannot ", 0) == 0 &&
                      run.err.find(f.reason) != std::string::npos &&
                      run.err.find('\n') == run.err.size() - 1;
    EXPECT_TRUE(said) << run.err;
  }
}

TEST(NoAbort, AFileSizeLimitIsAWriteError) {
  // With SIGXFSZ ignored, a write beyond the limit fails with EFBIG.
  const Finished run = shell("trap '' XFSZ; ulimit -f 64; " + spilled("", ""));
  EXPECT_EQ(run.status, 74);
  EXPECT_EQ(run.err, "oneway: cannot write the temporary file of values: File too large\n");
}

TEST(NoAbort, OutOfMemoryIsOneLineAndItsStatus) {
#ifdef ANOVA_UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#else
  // A million labels hold far more than 100 MB of address space.
  const Finished run = shell(
      "seq 1 1000000 2>/dev/null | awk '{ print \"label\" $1 \",\" $1 }' 2>/dev/null | "
      "(ulimit -v 100000; " +
      kOneway + " -)");
  EXPECT_EQ(run.status, 71);
  EXPECT_EQ(run.err, "oneway: out of memory\n");
#endif
}

}  // namespace

namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(JsonFile, TheDataFileIsNeverTheJsonReportsFile) {
  testing_support::TempDirectory scratch("json-out");
  const std::string data = "a,1\na,2\nb,3\nb,5\n";
  const std::string s = scratch.file("s.csv", data);
  const std::string link = scratch.path("link.csv");
  ASSERT_EQ(::link(s.c_str(), link.c_str()), 0);
  const struct {
    std::string script, shown;
  } runs[] = {
      {kOneway + " " + s + " --json=" + s, s},
      {kOneway + " " + s + " --json=" + link, link},
      {kOneway + " - --json=" + s + " < " + s, s},
      // One of several files of one design.
      {kOneway + " " + scratch.file("t.csv", "c,7\nc,8\n") + " " + s + " --json=" + s, s},
  };
  for (const auto& run : runs) {
    const Finished finished = shell(run.script);
    EXPECT_EQ(finished.status, 2) << run.script;
    EXPECT_EQ(finished.err, "oneway: the JSON report's file '" + run.shown +
                                "' is the data file (try 'oneway --help')\n");
    EXPECT_EQ(contents(s), data);
  }
}

TEST(JsonFile, AFailedWriteLeavesTheFileThatWasThere) {
  testing_support::TempDirectory scratch("json-out");
  const std::string data = scratch.file("s.csv", "a,1\na,2\nb,3\nb,5\n");
  const std::string keep = scratch.file("keep.json", "{\"good\": true}\n");
  // One block of 512 bytes at most: the report's JSON is larger.
  const Finished full = shell("trap '' XFSZ; ulimit -f 1; " + kOneway + " " + data +
                              " --json=" + keep + " > /dev/null");
  EXPECT_EQ(full.status, 74);
  EXPECT_EQ(full.err.rfind("oneway: write error: " + keep + ": File too large", 0), 0u) << full.err;
  EXPECT_EQ(contents(keep), "{\"good\": true}\n");
  // No temporary file is left beside it.
  const Finished listing = shell("ls -A " + scratch.directory());
  EXPECT_EQ(listing.out, "keep.json\ns.csv\n");

  // Written whole, it takes the file's place.
  const Finished written = shell(kOneway + " " + data + " --json=" + keep + " > /dev/null");
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(nlohmann::json::parse(contents(keep))["status"], "report");
}

}  // namespace
