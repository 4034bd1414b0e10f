// The title screen, the key wait, the orthogonality screen and the data entry
// of contrasts, exact to the character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/contrasts/session.h"

namespace contrasts_test {
namespace {

using console::ExtendedKey;

// Answers that end the run early: k = 2, m = 1 and the coefficients (1, 1),
// which do not sum to zero.
constexpr const char* kHaltingAnswers = "2\n1\n2\n1\n2\n1\n";

// Twenty-two rows, so the first prompt stands on row 23. The three closing blanks count: a dump
// drops trailing empty rows, so this list matches a screen only once a prompt is added below it.
const std::vector<std::string> kOrthogonalityScreen{
    "The contrasts MUST be orthogonal :",
    "",
    "1.If the number of samples n(i) between treatments are not equal...",
    "",
    blanks(14) + "Σw(1,i)w(2,i)...w(k-1,i)/n(i) = 0   ,i=1 to k",
    "",
    "2.If the number of samples n(i) between treatments are equal...",
    "",
    blanks(14) + "Σw(1,i)w(2,i)...w(k-1,i) = 0   ,i=1 to k",
    "",
    kSingleRule,
    "",
    "Additional tests included are:",
    "",
    "           1. Cochran's Test - for equal sample sizes",
    "           2. Bartlett's Test - for unequal sample sizes",
    "",
    "Reference: Winer, B. J., Brown, D. R. & Michels, K. M., Statistical Principles",
    "           in Experimental Design, 3rd ed., McGraw-Hill, New York, 1991.",
    "",
    "",
    "",
};

// The run goes on to the halt so that it ends by itself, but only the screens up to the second
// clear are compared. The key put in front by after_key_wait is what ends the title screen.
TEST(ContrastScreens, TitleScreenWaitsForAKey) {
  const auto run = run_recorded(after_key_wait(kHaltingAnswers));
  const std::string title = rows({
      blanks(12) + "ANOVA - Single Degree of Freedom Comparisons or Contrasts",
      "",
      blanks(38) + "by",
      blanks(31) + "Quillmoorvantrell",
      "",
      "",
      "This ANOVA program tests the following hypothesis:",
      "",
      "      H0: Σc(i)µ(i)=0 ,   for i=1 to k",
      "      H1: Σc(i)µ(i)<>0 ,  for i=1 to k",
      "",
      "It is assumed that the k populations are independent and normally distributed",
      "with means µ1,µ2,µ3,...,µk and variances σ²/n1,σ²/n2,σ²/n3,...,σ²/nk .",
      "",
      "The contrasts are denoted 'w(j)' with contrast coefficients 'w(j,i)'.",
      "",
      blanks(32) + "w(1)=Σw(1,i)µ(i)",
      blanks(32) + "w(2)=Σw(2,i)µ(i)",
      blanks(34) + ".",
      blanks(34) + ".                      for i=1 to k",
      blanks(30) + "w(k-1)=Σw(k-1,i)µ(i)",
      "",
      "Press any key to continue...",
  });
  // Fatal on purpose: the checks below index cleared[0] and cleared[1], which a run with fewer
  // clears would not have.
  ASSERT_GE(run.cleared.size(), 2u);
  EXPECT_EQ(run.cleared[0], "") << "the run starts on a cleared screen";
  // One clear precedes the key wait, the one that starts the run. Had the program never waited
  // there, first_wait_after would return its "(no wait after 1 clears)" text and the comparison
  // would fail readably.
  EXPECT_EQ(run.first_wait_after(1), title) << "the key wait shows the title screen";
  EXPECT_EQ(run.cleared[1], title) << "the screen is cleared after the key";
}

// The wait is recorded before the answer is typed, so the prompt ends at its question mark, with
// no answer and no trailing blank.
TEST(ContrastScreens, OrthogonalityScreenIsFollowedByTheFirstPrompt) {
  const auto run = run_recorded(after_key_wait(kHaltingAnswers));
  std::vector<std::string> expected = kOrthogonalityScreen;
  expected.push_back("Enter number of treatments - k?");
  // The key wait itself has clear count 1, so count 2 first matches the prompt for k.
  EXPECT_EQ(run.first_wait_after(2), rows(expected));
}

TEST(ContrastScreens, EntryByTreatmentThenTheObservations) {
  // The coefficients 1 and -1 sum to zero, so this run passes the orthogonality check, unlike
  // kHaltingAnswers, and goes on to ask for the observations 1, 3 and 5, 7.
  const auto run = run_recorded(after_key_wait("2\n1\n2\n1\n2\n-1\n1\n3\n5\n7\n"));
  // The three clears are the start, the one after the key and the one before the report. A run
  // that halts in the check makes only the first two, and cleared[2] would not exist.
  ASSERT_EQ(run.cleared.size(), 3u);
  // The last screen of the entry, cleared by the report: the orthogonality
  // screen has scrolled off up to its three closing blank rows.
  EXPECT_EQ(run.cleared[2], rows({
                                "",
                                "",
                                "",
                                "Enter number of treatments - k? 2",
                                "Enter number of contrasts - w(j) ? 1",
                                "",
                                "Enter number of observed values for treatment # 1 ...n=? 2",
                                "",
                                "Enter contrasts coefficients ...",
                                "w( 1 , 1 )=? 1",
                                "",
                                "Enter number of observed values for treatment # 2 ...n=? 2",
                                "",
                                "Enter contrasts coefficients ...",
                                "w( 1 , 2 )=? -1",
                                "",
                                "Enter observed values as y(k,n)",
                                "y( 1 , 1 )=? 1",
                                "y( 1 , 2 )=? 3",
                                "",
                                "Enter observed values as y(k,n)",
                                "y( 2 , 1 )=? 5",
                                "y( 2 , 2 )=? 7",
                            }));
}

// Each limit is tried with one refused value followed by one that is taken: k 100.5 then 2, m 11
// then 1, n 101 then 2. A refusal repeats only its own prompt, and the answers given before it
// stand.
TEST(ContrastScreens, CountsBeyondTheTablesAreAskedForAgain) {
  // k = 100.5 would run 100 passes but put the position k+1 at 102; n = 100.5
  // reads 100 values and is taken.
  const auto run = run_answers("100.5\n2\n11\n1\n101\n2\n1\n100.5\n1\n");
  // The coefficients 1 and 1 sum to 2, so the run halts before any observation. That is why an n
  // of 100.5 can be taken here without typing 100 values.
  EXPECT_EQ(run.status, console::kStatusFailure);
  EXPECT_EQ(run.keys_left, 0u);
  // The leading empty row is the last of the three closing blanks of the orthogonality screen; the
  // extra rows of the refusals have scrolled the others off.
  EXPECT_EQ(run.dump(), rows({
                            "",
                            "Enter number of treatments - k? 100.5",
                            "At most 100 treatments - please enter a smaller k",
                            "Enter number of treatments - k? 2",
                            "Enter number of contrasts - w(j) ? 11",
                            "At most 10 contrasts - please enter a smaller m",
                            "Enter number of contrasts - w(j) ? 1",
                            "",
                            "Enter number of observed values for treatment # 1 ...n=? 101",
                            "At most 100 observed values per treatment - please enter a smaller n",
                            "Enter number of observed values for treatment # 1 ...n=? 2",
                            "",
                            "Enter contrasts coefficients ...",
                            "w( 1 , 1 )=? 1",
                            "",
                            "Enter number of observed values for treatment # 2 ...n=? 100.5",
                            "",
                            "Enter contrasts coefficients ...",
                            "w( 1 , 2 )=? 1",
                            "The coefficients w(1,i) do not sum to 0",
                            "Contrasts are not orthogonal!",
                            "Program Halted!",
                        }));
}

// The key wait takes exactly one key, whatever it is; the keys typed after it
// go to the first prompt.
struct FirstKey {
  // Also the last part of the test's name, so it must be unique in the list and hold only letters,
  // digits or underscores, as GoogleTest requires.
  const char* name;
  console::Key key;
};

// Shown as its name where a test names its parameter.
void PrintTo(const FirstKey& c, std::ostream* os) {
  *os << c.name;
}

class ContrastKeyWait : public ::testing::TestWithParam<FirstKey> {};

// The key list is built by hand because after_key_wait puts a fixed 'x' in front, while here the
// first key is the parameter.
TEST_P(ContrastKeyWait, TakesOneKey) {
  std::vector<console::Key> keys{GetParam().key};
  for (const console::Key& k : testing_support::typed(kHaltingAnswers)) keys.push_back(k);
  const auto run = run_recorded(keys);
  EXPECT_EQ(run.status, console::kStatusFailure);
  EXPECT_EQ(run.keys_left, 0u);
  // The line ends on both sides pin the answer to exactly 2. If the wait left the Digit case's 7
  // unread, the prompt would receive 72; if it took a second key, the 2 would be missing.
  EXPECT_NE(run.final_screen.find("\nEnter number of treatments - k? 2\n"
                                  "Enter number of contrasts - w(j) ? 1\n"),
            std::string::npos)
      << run.final_screen;
}

INSTANTIATE_TEST_SUITE_P(
    , ContrastKeyWait,
    ::testing::Values(FirstKey{"Digit", console::Key::character('7')},
                      FirstKey{"Enter", console::Key::character(console::kEnter)},
                      FirstKey{"Blank", console::Key::character(' ')},
                      FirstKey{"FunctionKey", console::Key::extended_key(ExtendedKey::f1)},
                      FirstKey{"Arrow", console::Key::extended_key(ExtendedKey::left)},
                      FirstKey{"Delete", console::Key::extended_key(ExtendedKey::del)}),
    [](const auto& info) { return std::string(info.param.name); });

// No key is put in front of the answers, so this calls run_with_keys directly instead of
// run_answers. A wait that took a key would swallow the 2 meant for k, and the search for "k? 2"
// would fail.
TEST(ContrastScreens, KeysFromAFileAreAllAnswers) {
  // With nobody at the keyboard the key wait takes nothing.
  const auto run = testing_support::run_with_keys(
      contrasts::run_contrasts, testing_support::typed(kHaltingAnswers), /*interactive=*/false);
  EXPECT_EQ(run.status, console::kStatusFailure);
  EXPECT_EQ(run.keys_left, 0u);
  EXPECT_NE(run.dump().find("\nEnter number of treatments - k? 2\n"), std::string::npos)
      << run.dump();
}

}  // namespace
}  // namespace contrasts_test
