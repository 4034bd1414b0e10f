// oneway from its start to the end of the data entry: the title screen, the
// prompts for k, the counts and the observations, the refusal of counts
// beyond the tables, and the hand-over to the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/program.h"
#include "programs/oneway/oneway.h"
#include "tests/support/harness.h"
#include "tests/support/transcript.h"

namespace {

using testing_support::screen_rows;
using testing_support::typed;

// A copy of what one run left behind, so a test can examine it after the console, recorder and
// keyboard are gone.
struct EntryRun {
  int status = -1;
  std::string transcript;  // each row followed by '\n'
  bool report_began = false;
  std::size_t keys_left = 0;
  console::Screen final_screen;
};

// What a person at the screen saw of one run up to the report: page 1 of its
// transcript, which ends where the report screen is cleared (or with the last
// screen, when no report came).
EntryRun run_oneway_with(std::string_view keys) {
  testing_support::ScriptedKeyboard keyboard(typed(keys));
  testing_support::TranscriptRecorder recorder;
  console::Console c(recorder, keyboard);
  EntryRun run;
  run.status = console::run_program(c, oneway::run_oneway);
  // The index is checked, so a run that recorded fewer than two pages throws here instead of
  // yielding a transcript that merely looks empty.
  const testing_support::TranscriptRecorder::Page& entry = recorder.pages().at(1);
  run.transcript = entry.text();
  // The last row gets its '\n' here. An empty page stays empty, otherwise it would read as one
  // blank row.
  if (!run.transcript.empty()) run.transcript += '\n';
  run.report_began = entry.cleared;
  run.keys_left = keyboard.keys_left();
  run.final_screen = c.screen;
  return run;
}

std::string blanks(int n) {
  return std::string(n, ' ');
}

// The 26 lines of the title screen, each followed by '\n'.
const std::string kTitle =
    blanks(25) + "ANOVA - 1 Way Classification\n" + "\n" + blanks(31) + "Equality of Means\n" +
    "\n" + blanks(38) + "by\n" + blanks(31) + "Quillmoorvantrell\n" +
    "\n"
    "\n"
    "This ANOVA program tests the following hypothesis:\n"
    "\n"
    "      H0: µ1 = µ2 = ... = µk\n"
    "      H1: at least two of the means are not equal\n"
    "\n"
    "It is assumed that the k populations are independent and normally\n"
    "distributed with means µ1,µ2,µ3,...,µk .\n"
    "\n"
    "Additional tests included are:\n"
    "\n"
    "           1. Cochran's Test - for equal sample sizes\n"
    "           2. Bartlett's Test - for unequal sample sizes\n"
    "           3. 1 - Way Random Effects Model II - for equal sample sizes\n"
    "\n"
    "Reference: Winer, B. J., Brown, D. R. & Michels, K. M., Statistical Principles\n"
    "           in Experimental Design, 3rd ed., McGraw-Hill, New York, 1991.\n"
    "\n"
    "\n";

// Splits at each '\n' and keeps blank rows: "a\n\nb\n" gives "a", "" and "b". Text after the last
// '\n' is dropped, so the caller has to close the final row.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  return lines;
}

// With no keys the program stops at its first prompt, and the first recorded wait holds the screen
// as it stood there. The 26 title lines and the prompt make 27 rows; the prompt ends up in row 24
// with row 25 blank, so 3 rows are lost.
TEST(TitleScreen, FirstPromptScrollsTheFirstThreeLinesOff) {
  testing_support::ScriptedKeyboard keyboard(typed(""));
  testing_support::TranscriptRecorder recorder;
  console::Console c(recorder, keyboard);
  console::run_program(c, oneway::run_oneway);

  ASSERT_FALSE(recorder.waits().empty());
  const console::Screen& screen = recorder.waits().front().screen;
  const std::vector<std::string> title = lines_of(kTitle);
  const std::vector<std::string> rows = screen_rows(screen);
  EXPECT_EQ(recorder.waits().front().lost, 3u);
  // Row 1 shows title[3], the fourth title line, and row 23 shows title[25], the last. Rows count
  // from 1 and the vectors from 0.
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(rows[r - 1], title[r + 2]) << "row " << r;
  EXPECT_EQ(rows[23], "Enter number of treatments - k?");
  EXPECT_EQ(rows[24], "");
  EXPECT_EQ(screen.row, 24);
  // The prompt fills columns 1 to 31 and a blank follows it, so the answer starts in column 33.
  EXPECT_EQ(screen.column, 33);
}

// A title line has to stay one screen row, or the index arithmetic of the previous test breaks.
// size() counts bytes, so a µ stored in several bytes can only make the limit stricter.
TEST(TitleScreen, ReferenceLinesTakeOneRowEach) {
  for (const std::string& line : lines_of(kTitle)) EXPECT_LT(line.size(), 80u) << line;
}

// The keys read as k = 2, then n = 2 with the observations 1 and 2, then n = 1 with nothing left
// for y( 2 , 1 ). Comparing the whole transcript also catches an extra or missing blank row.
TEST(DataEntry, ScreensOfASmallDesignGoTreatmentByTreatment) {
  // The input ends at the last observation: the run stops as the break does.
  const EntryRun run = run_oneway_with("2\n2\n1\n2\n1\n");
  EXPECT_EQ(run.status, console::kStatusBreak);
  EXPECT_FALSE(run.report_began);
  EXPECT_EQ(run.transcript, kTitle +
                                "Enter number of treatments - k? 2\n"
                                "\n"
                                "Enter number of observed values for treatment # 1 ...n=? 2\n"
                                "\n"
                                "Enter observed values as y(k,n)\n"
                                "y( 1 , 1 )=? 1\n"
                                "y( 1 , 2 )=? 2\n"
                                "\n"
                                "Enter number of observed values for treatment # 2 ...n=? 1\n"
                                "\n"
                                "Enter observed values as y(k,n)\n"
                                "y( 2 , 1 )=?\n"
                                "*Break*\n");
}

// The keys are k = 2, n = 0 and n = 1. The heading for the observed values still appears for the
// empty treatment, followed directly by the blank row before treatment 2.
TEST(DataEntry, ACountOfZeroAsksForNoObservation) {
  const EntryRun run = run_oneway_with("2\n0\n1\n");
  EXPECT_EQ(run.status, console::kStatusBreak);
  EXPECT_EQ(run.transcript, kTitle +
                                "Enter number of treatments - k? 2\n"
                                "\n"
                                "Enter number of observed values for treatment # 1 ...n=? 0\n"
                                "\n"
                                "Enter observed values as y(k,n)\n"
                                "\n"
                                "Enter number of observed values for treatment # 2 ...n=? 1\n"
                                "\n"
                                "Enter observed values as y(k,n)\n"
                                "y( 2 , 1 )=?\n"
                                "*Break*\n");
}

// input_number asks again with its own prompt, which is empty after a label.
TEST(DataEntry, BadInputIsAskedForAgainAtTheSamePrompt) {
  // "two" is no number, and 1E40 lies above the range of a Real, which ends just below 2^127 or
  // about 1.7E38. The second refusal has an extra "Overflow" row, and the input then ends at the
  // bare "?".
  const EntryRun run = run_oneway_with("two\n1\n1\n1E40\n");
  EXPECT_EQ(run.transcript, kTitle +
                                "Enter number of treatments - k? two\n"
                                "?Redo from start\n"
                                "Enter number of treatments - k? 1\n"
                                "\n"
                                "Enter number of observed values for treatment # 1 ...n=? 1\n"
                                "\n"
                                "Enter observed values as y(k,n)\n"
                                "y( 1 , 1 )=? 1E40\n"
                                "Overflow\n"
                                "?Redo from start\n"
                                "?\n"
                                "*Break*\n");
}

// Each count is tried as 101 and then as 1. A refused count repeats its prompt directly under the
// message, while an accepted one is followed by a blank row.
TEST(DataEntry, CountsBeyondTheTablesAreRefusedAndAskedForAgain) {
  const EntryRun run = run_oneway_with("101\n1\n101\n1\n");
  EXPECT_EQ(run.status, console::kStatusBreak);
  EXPECT_EQ(run.transcript,
            kTitle +
                "Enter number of treatments - k? 101\n"
                "At most 100 treatments - please enter a smaller k\n"
                "Enter number of treatments - k? 1\n"
                "\n"
                "Enter number of observed values for treatment # 1 ...n=? 101\n"
                "At most 100 observed values per treatment - please enter a smaller n\n"
                "Enter number of observed values for treatment # 1 ...n=? 1\n"
                "\n"
                "Enter observed values as y(k,n)\n"
                "y( 1 , 1 )=?\n"
                "*Break*\n");
}

// Each case runs out of keys after its last count and looks at the row under that answer: blank
// when accepted, a refusal otherwise. The limit is not the same for both counts: 100.5 is refused
// as k but passes as n.
TEST(DataEntry, OnlyCountsThatWouldPassTheTablesAreRefused) {
  struct Case {
    const char* keys;
    const char* answer;  // the row with the last answer
    const char* next;    // the row under it
  };
  const char* const kRefusedK = "At most 100 treatments - please enter a smaller k";
  const char* const kRefusedN =
      "At most 100 observed values per treatment - please enter a smaller n";
  // 1E30 is too large for a 64-bit integer and 32768 for a signed 16-bit one, so these cases check
  // that the limit also holds for counts that would not fit such types.
  const std::vector<Case> cases = {
      {"100\n", "Enter number of treatments - k? 100", ""},
      {"100.4\n", "Enter number of treatments - k? 100.4", ""},
      // Cochran's g reads position k + 1 rounded: 101.5 would round past 101.
      {"100.5\n", "Enter number of treatments - k? 100.5", kRefusedK},
      {"101\n", "Enter number of treatments - k? 101", kRefusedK},
      {"1E30\n", "Enter number of treatments - k? 1E30", kRefusedK},
      {"1\n100\n", "Enter number of observed values for treatment # 1 ...n=? 100", ""},
      {"1\n100.5\n", "Enter number of observed values for treatment # 1 ...n=? 100.5", ""},
      {"1\n101\n", "Enter number of observed values for treatment # 1 ...n=? 101", kRefusedN},
      {"1\n32768\n", "Enter number of observed values for treatment # 1 ...n=? 32768", kRefusedN},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.keys);
    const std::vector<std::string> lines = lines_of(run_oneway_with(t.keys).transcript);
    const auto answer = std::find(lines.begin(), lines.end(), t.answer);
    // A failed ASSERT leaves the whole test and skips the remaining cases; the trace names the
    // keys of the case that failed.
    ASSERT_NE(answer, lines.end());
    ASSERT_NE(answer + 1, lines.end());
    EXPECT_EQ(answer[1], t.next);
  }
}

// No key is needed after k. The division by zero is reported on the entry page, before any report
// screen is cleared, and the run ends with the failure status instead of the break status.
TEST(DataEntry, ZeroTreatmentsGoStraightToTheComputation) {
  const EntryRun run = run_oneway_with("0\n");
  EXPECT_EQ(run.status, console::kStatusFailure);
  EXPECT_FALSE(run.report_began);
  EXPECT_EQ(run.transcript, kTitle +
                                "Enter number of treatments - k? 0\n"
                                "\n"
                                "Division by zero at address ####:####\n");
}

// A third treatment would pass 2.5, so only 1 and 2 are asked for. The script holds just those
// two, and a further prompt would meet an empty keyboard and break off without a report.
TEST(HandOver, AFractionalKAsksForTheWholeTreatmentsBelowIt) {
  const EntryRun run = run_oneway_with("2.5\n2\n1\n2\n2\n3\n5\n");
  EXPECT_TRUE(run.report_began);
  EXPECT_EQ(run.keys_left, 0u);
  // Nothing is printed between the last observation and the report screen.
  EXPECT_EQ(run.transcript, kTitle +
                                "Enter number of treatments - k? 2.5\n"
                                "\n"
                                "Enter number of observed values for treatment # 1 ...n=? 2\n"
                                "\n"
                                "Enter observed values as y(k,n)\n"
                                "y( 1 , 1 )=? 1\n"
                                "y( 1 , 2 )=? 2\n"
                                "\n"
                                "Enter number of observed values for treatment # 2 ...n=? 2\n"
                                "\n"
                                "Enter observed values as y(k,n)\n"
                                "y( 2 , 1 )=? 3\n"
                                "y( 2 , 2 )=? 5\n");
}

TEST(HandOver, EveryRunStartsFromFreshRecords) {
  // The same design twice in one process, with a different one in between,
  // gives the same report: nothing of a run survives it.
  const std::string design = "2\n3\n1\n2\n3\n3\n4\n5\n6\n";
  const EntryRun first = run_oneway_with(design);
  // Its larger k, other counts and other values could show up in the next run if anything were
  // kept. The outcome of this run itself is not checked.
  run_oneway_with("3\n4\n9\n8\n7\n6\n1\n5\n2\n7\n1\n");
  const EntryRun again = run_oneway_with(design);
  // These checks make sure that a report was reached, since two runs that failed alike would also
  // leave equal screens.
  EXPECT_EQ(first.status, console::kStatusReport);
  EXPECT_TRUE(first.report_began);
  EXPECT_EQ(testing_support::screen_dump(again.final_screen),
            testing_support::screen_dump(first.final_screen));
  EXPECT_EQ(again.status, first.status);
}

}  // namespace
