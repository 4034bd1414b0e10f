// The JSON document: its names, a figure with and without its values, and
// the lists of contrasts and control.
#include "programs/cli/json_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "console/numeric/number_parse.h"

namespace {

using nlohmann::json;

// `classic` may be empty and `defined` false independently of each other. With `defined` false the
// JSON shows null for `value`, but still shows `text`.
exact::Figure figure(const char* name, std::optional<console::Real> classic, bool defined,
                     double value, const char* text, bool accurate) {
  exact::Figure f;
  f.name = name;
  f.classic = classic;
  f.exact_defined = defined;
  f.exact = value;
  f.exact_text = text;
  f.accurate = accurate;
  return f;
}

TEST(JsonReport, FiguresWithTheirClassicAndExactValues) {
  cli::JsonReport report;
  report.program = "oneway";
  report.version = "1.0.0";
  report.status = "error report";
  report.message = "Division by zero at address 0001:0A2C";
  report.k = 2;
  // The second label is UTF-8 spelled out as bytes. A digit or a letter from a to f right after an
  // escape would be read as part of it.
  report.treatments = {{"low", 3}, {"h\xC3\xA9", 2}};
  report.figures.notice = true;
  report.figures.figures = {
      figure("ss_treatments", console::real_constant("0.125"), true, 0.0511462616,
             "5.1146261600000000e-02", false),
      figure("f", std::nullopt, false, 0, "undefined", false),
  };
  // Parsing the text back keeps the checks independent of its spacing and member order. `doc` is
  // const, and operator[] on a const json must not be given a missing key, so absence is tested
  // with contains().
  const json doc = json::parse(cli::json_text(report));
  EXPECT_EQ(doc["program"], "oneway");
  EXPECT_EQ(doc["version"], "1.0.0");
  EXPECT_EQ(doc["status"], "error report");
  EXPECT_EQ(doc["message"], "Division by zero at address 0001:0A2C");
  EXPECT_EQ(doc["accuracy_warning"], true);
  EXPECT_EQ(doc["design"]["k"], 2);
  EXPECT_EQ(doc["design"]["treatments"][1]["label"], "h\xC3\xA9");
  EXPECT_EQ(doc["design"]["treatments"][1]["n"], 2);
  EXPECT_FALSE(doc["design"].contains("contrasts"));

  const json& ss = doc["figures"]["ss_treatments"];
  EXPECT_EQ(ss["classic"], 0.125);
  EXPECT_EQ(ss["classic_text"], ".125");
  // Compared without a tolerance: the number has to be written with enough digits to read back as
  // the same double.
  EXPECT_EQ(ss["exact"], 0.0511462616);
  EXPECT_EQ(ss["exact_text"], "5.1146261600000000e-02");
  EXPECT_EQ(ss["accurate"], false);
  const json& f = doc["figures"]["f"];
  EXPECT_TRUE(f["classic"].is_null());
  // The member is there but null; the 0 passed in as the exact value must not appear.
  EXPECT_TRUE(f["exact"].is_null());
  EXPECT_EQ(f["exact_text"], "undefined");
}

TEST(JsonReport, ContrastRowsAndComparisons) {
  cli::JsonReport contrasts;
  contrasts.program = "contrasts";
  contrasts.contrasts = {{1, -1, 0}, {1, 1, -2}};
  contrasts.figures.contrast_rows = {
      {figure("ss", console::Real::from_whole(16), true, 16, "16", true),
       figure("f", console::Real::from_whole(8), true, 8, "8", true)}};
  const json c = json::parse(cli::json_text(contrasts));
  EXPECT_EQ(c["design"]["contrasts"], json::parse("[[1,-1,0],[1,1,-2]]"));
  EXPECT_EQ(c["figures"]["contrast_rows"][0]["f"]["classic"], 8);
  // The report above sets neither status nor message, so this is the default status, and the
  // message member is left out altogether.
  EXPECT_EQ(c["status"], "report");
  EXPECT_FALSE(c.contains("message"));

  cli::JsonReport control;
  control.program = "control";
  control.control = "A";
  control.figures.comparisons = {
      {"B", figure("d", console::Real::from_whole(3), true, 3, "3", true)}};
  const json d = json::parse(cli::json_text(control));
  EXPECT_EQ(d["design"]["control"], "A");
  EXPECT_EQ(d["figures"]["comparisons"][0]["label"], "B");
  // The figure's name becomes its key beside the label, so "d" is found in the row itself.
  EXPECT_EQ(d["figures"]["comparisons"][0]["d"]["exact"], 3);
}

}  // namespace
