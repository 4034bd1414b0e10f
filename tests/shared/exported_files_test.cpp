// Data files as users have them, end to end: files written by R's own
// export functions, by a spreadsheet and by a script, read as they stand or
// with the columns named, give R's anova(lm()) figures; a file that could
// be read in more than one way, or not at all, is refused with the line
// that says how to choose and status 2, also as a JSON document.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/shared/run_program.h"
#include "tests/support/temp_directory.h"

namespace {

using cli_testing::Finished;
using cli_testing::run_program;

// One anova(lm()) table: the degrees of freedom, sums of squares and f.
struct Anova {
  int df_treatments, df_error;
  double ss_treatments, ss_error, f;
};

// R 4.2, each from anova(lm(...)) on the data frame the file was written
// from (tests/data/r_exports/README.md), printed with sprintf("%.17g").
const Anova kPlantGrowth{2, 27, 3.7663399999999987, 10.492089999999997, 4.8460878623801351};
// pg: PlantGrowth less weight[c(2, 5, 14)] and group[20]; lm(weight ~ group, pg).
const Anova kPlantGrowthMissing{2, 23, 2.5583840384615382, 8.6251275000000067,
                                3.411128292573955};
const Anova kChickwts{5, 65, 231129.16210292038, 195556.0209956709, 15.364799774712539};
// lm(len ~ factor(dose), ToothGrowth)
const Anova kToothDose{2, 57, 2426.4343333333327, 1025.7750000000005, 67.415737856742396};
// lm(len ~ supp, ToothGrowth)
const Anova kToothSupp{1, 58, 205.35000000000056, 3246.8593333333342, 3.6682525410709803};
// lm(breaks ~ tension, warpbreaks)
const Anova kWarpTension{2, 51, 2034.2592592592584, 7198.5555555555538, 7.2061138808711611};
// lm(Petal.Width ~ Species, iris)
const Anova kIrisPetalWidth{2, 147, 80.413333333333313, 6.1566000000000001, 960.0071468018059};
// lm(count ~ spray, InsectSprays)
const Anova kInsectSprays{5, 66, 2668.8333333333358, 1015.1666666666681, 34.702282055491686};
// lm(values ~ ind, stack(ba))
const Anova kBeforeAfterWide{1, 10, 1.8408333333333271, 7.4683333333333222, 2.4648515956259716};
// lm(values ~ ind, stack(list(Low = c(4.2, 3.9, 4.6, 4.1), Medium = c(5.1, 5.5, 4.9),
//                             High = c(6.3, 6.8, 7.1, 6.5, 7.0))))
const Anova kSpreadsheet{2, 9, 14.781333333333318, 0.89866666666666672, 74.016320474777373};
// lm(y ~ g, data.frame(g = c("A","A","A","B","B","B","C","C"),
//                      y = c(12, 15, 11, 18, 21, 17, 25, 23)))
const Anova kScript{2, 5, 158.16666666666674, 19.333333333333343, 20.452586206896552};
// lm(yield ~ site, data.frame(site = rep(c("north", "south", "east"), each = 3),
//                             yield = c(4.5, NA, 5.1, 6.2, 5.9, NA, 3.8, 4.4, NA)))
const Anova kMarkers{2, 3, 3.9033333333333395, 0.40500000000000119, 14.45679012345677};

const char kWideSheet[] =
    "Low,Medium,High\r\n4.2,5.1,6.3\r\n3.9,5.5,6.8\r\n4.6,4.9,7.1\r\n4.1,,6.5\r\n,,7.0\r\n";
const char kScriptOutput[] = "A 12\nA 15\nA 11\nB 18\nB 21\nB 17\nC 25\nC 23\n";
const char kMarkerFile[] =
    "site,yield\nnorth,4.5\nnorth,-99\nnorth,5.1\nsouth,6.2\nsouth,5.9\nsouth,-99\n"
    "east,3.8\neast,4.4\neast,nan\n";

struct Case {
  const char* name;
  std::string file;     // a file of tests/data/r_exports, or one made of `content`
  std::string content;  // "" for an R export
  std::vector<std::string> options;
  std::optional<Anova> figures;  // the report's, or none for a refused file
  std::string missing;           // the line below the report; "" none
  std::string refusal;           // standard error of a refused file ({dir}: the scratch folder)
};

const Case kCases[] = {
    // Read as they stand.
    {"write.csv: row names, the value first", "plantgrowth.csv", "", {}, kPlantGrowth, "", ""},
    {"write.csv, row.names = FALSE", "plantgrowth_plain.csv", "", {}, kPlantGrowth, "", ""},
    {"write.csv2: semicolons and decimal commas", "plantgrowth_csv2.csv", "", {}, kPlantGrowth,
     "", ""},
    {"write.table with tabs, no quotes", "plantgrowth.tsv", "", {}, kPlantGrowth, "", ""},
    {"write.table with tabs: no header cell over the row names", "chickwts.tsv", "", {},
     kChickwts, "", ""},
    {"write.csv of InsectSprays", "insectsprays.csv", "", {}, kInsectSprays, "", ""},
    {"a spreadsheet's wide export: CRLF, empty cells at a column's foot", "sheet.csv",
     kWideSheet, {}, kSpreadsheet, "", ""},
    {"a script's output: label first, blanks, no header", "runs.txt", kScriptOutput, {},
     kScript, "", ""},
    // Missing values, skipped and counted.
    {"NA cells", "plantgrowth_na.csv", "", {}, kPlantGrowthMissing,
     "Missing values skipped: 4 (ctrl 2, trt1 1, no label 1)", ""},
    {"empty cells", "plantgrowth_empty.csv", "", {}, kPlantGrowthMissing,
     "Missing values skipped: 4 (ctrl 2, trt1 1, no label 1)", ""},
    {". cells", "plantgrowth_dot.csv", "", {}, kPlantGrowthMissing,
     "Missing values skipped: 4 (ctrl 2, trt1 1, no label 1)", ""},
    {"a marker of the user's beside NaN", "yields.csv", kMarkerFile, {"--na=-99"}, kMarkers,
     "Missing values skipped: 3 (north 1, south 1, east 1)", ""},
    // Columns named.
    {"numeric labels by name", "toothgrowth.csv", "", {"--group=dose", "--value=len"}, kToothDose,
     "", ""},
    {"by field number, the row names field 1", "toothgrowth.csv", "", {"--group=4", "--value=2"},
     kToothDose, "", ""},
    {"text labels among three columns", "toothgrowth.csv", "", {"--value=len", "--group=supp"},
     kToothSupp, "", ""},
    {"warpbreaks by name", "warpbreaks.csv", "", {"--group=tension", "--value=breaks"},
     kWarpTension, "", ""},
    {"iris by name", "iris.csv", "", {"--group=Species", "--value=Petal.Width"}, kIrisPetalWidth,
     "", ""},
    {"the value first, numeric labels, one column named", "toothgrowth_len_dose.csv", "",
     {"--group=dose"}, kToothDose, "", ""},
    {"two columns of numbers as a wide file", "before_after.csv", "", {"--layout=wide"},
     kBeforeAfterWide, "", ""},
    {"decimal commas with tabs", "plantgrowth_decimal_comma.tsv", "", {"--decimal-comma"},
     kPlantGrowth, "", ""},
    // Refused.
    {"several columns, none chosen", "warpbreaks.csv", "", {}, std::nullopt, "",
     "oneway: warpbreaks.csv has 3 columns (breaks, wool, tension): choose them with "
     "--group=COL --value=COL"},
    {"several columns of numbers, none chosen", "toothgrowth.csv", "", {}, std::nullopt, "",
     "oneway: toothgrowth.csv has 3 columns (len, supp, dose): choose them with --group=COL "
     "--value=COL"},
    {"a column that is not there", "plantgrowth.csv", "", {"--group=grp"}, std::nullopt, "",
     "oneway: plantgrowth.csv has no column 'grp' (weight, group)"},
    {"missing values refused", "plantgrowth_na.csv", "", {"--missing=refuse"}, std::nullopt, "",
     "plantgrowth_na.csv:3:5: missing value 'NA'"},
    {"decimal commas not guessed with commas", "commas.csv", "g,y\na,\"4,17\"\na,5\nb,6\n", {},
     std::nullopt, "",
     "commas.csv:2:3: '4,17' is not a number (a decimal comma? give --decimal-comma)"},
    {"the typo on line 2", "typo2.csv", "ctrl,4.17\nctrl,4.1.7\ntrt1,4.81\ntrt1,4.17\n", {},
     std::nullopt, "", "typo2.csv:2:6: '4.1.7' is not a number"},
    {"a directory", "{dir}", "", {}, std::nullopt, "", "oneway: {dir}: Is a directory"},
    {"no such file", "none.csv", "-", {}, std::nullopt, "",
     "oneway: none.csv: No such file or directory"},
};

std::string with_directory(std::string text, const std::string& directory) {
  for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) {
    text.replace(at, 5, directory);
  }
  return text;
}

// A figure as the JSON report gives it, against R's: the exact value, to the
// last digits R's QR decomposition keeps.
void expect_figure(const nlohmann::json& figures, const char* name, double r) {
  SCOPED_TRACE(name);
  ASSERT_TRUE(figures.contains(name));
  const double exact = figures[name]["exact"].get<double>();
  EXPECT_NEAR(exact, r, 1e-12 * std::fabs(r));
}

class ExportedFiles : public ::testing::Test {
 protected:
  // The case's file and the folder it is run in.
  std::pair<std::string, std::string> place(const Case& c) {
    if (c.content.empty()) return {with_directory(c.file, scratch_.directory()), kExports};
    if (c.content != "-") scratch_.file(c.file, c.content);  // "-": a file never made
    return {c.file, scratch_.directory()};
  }
  testing_support::TempDirectory scratch_{"exported-files"};
  const std::string kExports = EXPORTS_DIRECTORY;
};

TEST_F(ExportedFiles, ReportOrRefusalOfEveryFile) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto [file, directory] = place(c);
    std::vector<std::string> arguments{file};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Finished text = run_program(ONEWAY_PATH, arguments, "", directory);
    arguments.emplace_back("--json");
    const Finished json = run_program(ONEWAY_PATH, arguments, "", directory);
    const nlohmann::json doc = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << json.out;

    if (!c.figures) {
      const std::string refusal = with_directory(c.refusal, scratch_.directory());
      EXPECT_EQ(text.status, 2);
      EXPECT_EQ(text.out, "");
      EXPECT_EQ(text.err, refusal + "\n");
      // The same line as a JSON document on standard output.
      EXPECT_EQ(json.status, 2);
      EXPECT_EQ(json.err, refusal + "\n");
      EXPECT_EQ(doc["status"], "input error");
      EXPECT_EQ(doc["message"], refusal);
      continue;
    }
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json& figures = doc["figures"];
    expect_figure(figures, "df_treatments", c.figures->df_treatments);
    expect_figure(figures, "df_error", c.figures->df_error);
    expect_figure(figures, "ss_treatments", c.figures->ss_treatments);
    expect_figure(figures, "ss_error", c.figures->ss_error);
    expect_figure(figures, "f", c.figures->f);

    // The text report ends with the missing values; the JSON report counts
    // them in all and by treatment.
    const std::size_t last = text.out.rfind('\n', text.out.size() - 2);
    const std::string last_line = text.out.substr(last + 1, text.out.size() - last - 2);
    std::size_t missing = 0;
    for (const auto& t : doc["design"]["treatments"]) missing += t["missing"].get<std::size_t>();
    if (c.missing.empty()) {
      EXPECT_EQ(text.out.find("Missing values"), std::string::npos);
      EXPECT_EQ(doc["design"]["missing"], 0);
    } else {
      EXPECT_EQ(last_line, c.missing);
      const std::size_t total = std::stoul(c.missing.substr(c.missing.find(':') + 2));
      EXPECT_EQ(doc["design"]["missing"], total);
      // A missing label counts in all, under no treatment.
      const bool no_label = c.missing.find("no label") != std::string::npos;
      EXPECT_EQ(missing + (no_label ? 1 : 0), total);
    }
  }
}

// The readings that went wrong without a word, status 0: each is refused
// now, with the line that says how to choose.
void expect_refused(const Finished& run, const std::string& refusal) {
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, refusal + "\n");
}

TEST_F(ExportedFiles, TwoColumnsOfNumbersUnderAHeaderAreRefused) {
  // Long with numeric labels, or wide: which is not for the reader to guess.
  expect_refused(run_program(ONEWAY_PATH, {"before_after.csv"}, "", kExports),
                 "oneway: before_after.csv holds numbers in both columns (before, after): read "
                 "it with --layout=wide, or choose the columns with --group=COL --value=COL");
}

TEST_F(ExportedFiles, TheValueBeforeNumericLabelsIsRefused) {
  expect_refused(run_program(ONEWAY_PATH, {"toothgrowth_len_dose.csv"}, "", kExports),
                 "oneway: toothgrowth_len_dose.csv holds numbers in both columns (len, dose): "
                 "read it with --layout=wide, or choose the columns with --group=COL "
                 "--value=COL");
}

TEST_F(ExportedFiles, AMistypedNumberOnLineOneIsNoHeader) {
  scratch_.file("typo1.csv", "ctrl,4.1.7\nctrl,5.58\nctrl,5.18\ntrt1,4.81\ntrt1,4.17\n");
  expect_refused(run_program(ONEWAY_PATH, {"typo1.csv"}, "", scratch_.directory()),
                 "typo1.csv:1:6: '4.1.7' is not a number (if line 1 is a header, give --header)");
}

TEST_F(ExportedFiles, OptionsThatContradictAreAUsageError) {
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"--layout=long", "--layout=wide", "plantgrowth.csv"},
       "oneway: conflicting options '--layout=long' and '--layout=wide' (try 'oneway --help')\n"},
      {{"--header", "--no-header", "plantgrowth.csv"},
       "oneway: conflicting options '--header' and '--no-header' (try 'oneway --help')\n"},
      {{"--layout=wide", "--group=group", "plantgrowth.csv"},
       "oneway: conflicting options '--layout=wide' and '--group=group' (try 'oneway --help')\n"},
      {{"--missing=never", "plantgrowth.csv"},
       "oneway: invalid missing-value rule 'never' (skip or refuse) (try 'oneway --help')\n"},
      {{"--group=group"}, "oneway: option '--group' needs a data file (try 'oneway --help')\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const Finished run = run_program(ONEWAY_PATH, c.arguments, "", kExports);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
  // The same option twice, as it was: taken.
  EXPECT_EQ(
      run_program(ONEWAY_PATH, {"--layout=long", "--layout=long", "plantgrowth.csv"}, "", kExports)
          .status,
      0);
}

TEST_F(ExportedFiles, ControlNamesWhatEachComparisonCompares) {
  const Finished run = run_program(CONTROL_PATH, {"plantgrowth.csv"}, "", kExports);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string tail = "│d 2 │= 1.771994\n\n\nd 1 = trt1 - ctrl, d 2 = trt2 - ctrl\n";
  ASSERT_GE(run.out.size(), tail.size());
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);

  // Groups of other sizes once missing values are dropped: the exact
  // report, and its missing values last.
  const Finished missing = run_program(CONTROL_PATH, {"plantgrowth_na.csv"}, "", kExports);
  ASSERT_EQ(missing.status, 0) << missing.err;
  const std::string missing_tail =
      "d 1 = trt1 - ctrl, d 2 = trt2 - ctrl\n\n\n"
      "Groups of different sizes: every figure exact, d(i) on MSE (1/n(i) + 1/n(0)).\n"
      "Missing values skipped: 4 (ctrl 2, trt1 1, no label 1)\n";
  ASSERT_GE(missing.out.size(), missing_tail.size());
  EXPECT_EQ(missing.out.substr(missing.out.size() - missing_tail.size()), missing_tail);

  // Long labels: the line breaks before the screen's 80 columns; a label
  // beyond ASCII is shown in its characters.
  std::string labels = "g,y\n";
  for (const char* g : {"contr\xC3\xB4le", "treatment_number_one", "treatment_number_two",
                        "treatment_number_three"}) {
    for (const char* v : {"1.5", "2.5", "4"}) labels += std::string(g) + "," + v + "\n";
  }
  scratch_.file("labels.csv", labels);
  const Finished wrapped = run_program(CONTROL_PATH, {"labels.csv"}, "", scratch_.directory());
  ASSERT_EQ(wrapped.status, 0) << wrapped.err;
  const std::string wrapped_tail =
      "d 1 = treatment_number_one - contr\xC3\xB4le, "
      "d 2 = treatment_number_two - contr\xC3\xB4le,\n"
      "d 3 = treatment_number_three - contr\xC3\xB4le\n";
  ASSERT_GE(wrapped.out.size(), wrapped_tail.size());
  EXPECT_EQ(wrapped.out.substr(wrapped.out.size() - wrapped_tail.size()), wrapped_tail);

  // A control that is not there: refused, also as a JSON document.
  const Finished refused =
      run_program(CONTROL_PATH, {"plantgrowth.csv", "--control=none", "--json"}, "", kExports);
  const std::string line = "plantgrowth.csv: no treatment 'none' for the control";
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, line + "\n");
  const nlohmann::json doc = nlohmann::json::parse(refused.out);
  EXPECT_EQ(doc["status"], "input error");
  EXPECT_EQ(doc["message"], line);
}

}  // namespace
