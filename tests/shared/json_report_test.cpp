// The JSON document: its names, a figure with and without its values, and
// the lists of contrasts and control.
#include "programs/shared/json_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "console/numeric/number_parse.h"

namespace {

using nlohmann::json;

// Builds one figure from all six of its fields. An empty `classic` stands for a figure with no
// classic value, and with `defined` false the number in `value` is only a filler: the document
// then has null for `exact`, while `text` is still written.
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

// A program as the writer sees it: its name and its lists of figures.
shared::ProgramInfo program(const char* name, std::vector<shared::ProgramInfo::FigureList> lists) {
  // The second and third members stay empty, as no check here reads anything that would come from
  // them.
  return {name, "", {}, std::move(lists)};
}

TEST(JsonReport, FiguresWithTheirClassicAndExactValues) {
  common::RunRecord report;
  report.ending = common::RunRecord::Ending::error_report;
  report.message = "Division by zero at address 0001:0A2C";
  report.k = 2;
  // The second label holds the two UTF-8 bytes of one accented letter, which must come back
  // unchanged from the parsed document.
  report.treatments = {{"low", 3, std::nullopt}, {"h\xC3\xA9", 2, std::nullopt}};
  report.figures.notice = true;
  // One figure has both values, and they differ (0.125 against 0.0511...), so a mix-up of the two
  // would show; the other has neither.
  report.figures.figures = {
      figure("ss_treatments", console::real_constant("0.125"), true, 0.0511462616,
             "5.1146261600000000e-02", false),
      figure("f", std::nullopt, false, 0, "undefined", false),
  };
  const json doc = json::parse(shared::json_text(program("oneway", {}), report));
  EXPECT_EQ(doc["program"], "oneway");
  EXPECT_EQ(doc["version"], PROJECT_VERSION);
  EXPECT_EQ(doc["status"], "error report");
  EXPECT_EQ(doc["message"], "Division by zero at address 0001:0A2C");
  EXPECT_EQ(doc["accuracy_warning"], true);
  EXPECT_EQ(doc["design"]["k"], 2);
  EXPECT_EQ(doc["design"]["treatments"][1]["label"], "h\xC3\xA9");
  EXPECT_EQ(doc["design"]["treatments"][1]["n"], 2);
  // Absence is asked with contains(), since operator[] on a const json must not be given a key
  // that is not there.
  EXPECT_FALSE(doc["design"].contains("contrasts"));

  const json& ss = doc["figures"]["ss_treatments"];
  EXPECT_EQ(ss["classic"], 0.125);
  // The classic text has no zero before the point, so 0.125 reads ".125", while the number beside
  // it is an ordinary JSON number.
  EXPECT_EQ(ss["classic_text"], ".125");
  // Compared without a tolerance: the writer must give enough digits for the parser to get the
  // same double back.
  EXPECT_EQ(ss["exact"], 0.0511462616);
  EXPECT_EQ(ss["exact_text"], "5.1146261600000000e-02");
  EXPECT_EQ(ss["accurate"], false);
  const json& f = doc["figures"]["f"];
  EXPECT_TRUE(f["classic"].is_null());
  EXPECT_TRUE(f["exact"].is_null());
  EXPECT_EQ(f["exact_text"], "undefined");
}

TEST(JsonReport, ContrastRowsAndComparisons) {
  common::RunRecord contrasts;
  contrasts.ending = common::RunRecord::Ending::report;
  contrasts.design.emplace_back("contrasts", json::parse("[[1,-1,0],[1,1,-2]]"));
  // A list of rows, each itself a list of figures; in the document a row is found by its index and
  // a figure in it by its name.
  contrasts.figures.contrast_rows = {
      {figure("ss", console::Real::from_whole(16), true, 16, "16", true),
       figure("f", console::Real::from_whole(8), true, 8, "8", true)}};
  const json c = json::parse(
      shared::json_text(program("contrasts", {shared::ProgramInfo::FigureList::contrast_rows}), contrasts));
  EXPECT_EQ(c["design"]["contrasts"], json::parse("[[1,-1,0],[1,1,-2]]"));
  // The JSON library compares numbers by value, so this holds whether the document has 8 or 8.0.
  EXPECT_EQ(c["figures"]["contrast_rows"][0]["f"]["classic"], 8);
  EXPECT_EQ(c["status"], "report");
  // The record's message was left unset, and the key is then left out, not written as an empty
  // string.
  EXPECT_FALSE(c.contains("message"));

  common::RunRecord control;
  control.design.emplace_back("control", "A");
  // The figure goes into the comparison's object under its own name, "d", next to the label.
  control.figures.comparisons = {
      {"B", figure("d", console::Real::from_whole(3), true, 3, "3", true)}};
  const json d = json::parse(
      shared::json_text(program("control", {shared::ProgramInfo::FigureList::comparisons}), control));
  EXPECT_EQ(d["design"]["control"], "A");
  EXPECT_EQ(d["figures"]["comparisons"][0]["label"], "B");
  EXPECT_EQ(d["figures"]["comparisons"][0]["d"]["exact"], 3);
}

// A refused input has the status the program names; the members of the
// blocks below the report go where their pointers say, beside a figure or
// after the figures.
TEST(JsonReport, RefusalAndTheMembersOfTheBlocks) {
  common::RunRecord record;
  record.ending = common::RunRecord::Ending::refused;
  record.refusal = "not orthogonal";
  record.figures.figures = {figure("f", console::Real::from_whole(2), true, 2, "2", true)};
  record.figures.contrast_rows = {
      {figure("ss", console::Real::from_whole(16), true, 16, "16", true),
       figure("f", console::Real::from_whole(8), true, 8, "8", true)}};
  // Each pair is a JSON pointer and the value to put there; the 0 in the last one is the index of
  // the contrast row. The two p values differ, so that one landing at the other "f" is noticed.
  record.members = {{"/describe", json::parse("[{\"label\": \"a\"}]")},
                    {"/figures/f/p_value", json::parse("{\"value\": 0.5}")},
                    {"/figures/contrast_rows/0/f/p_value", json::parse("{\"value\": 0.25}")}};
  const json doc = json::parse(shared::json_text(
      program("contrasts", {shared::ProgramInfo::FigureList::contrast_rows}), record));
  EXPECT_EQ(doc["status"], "not orthogonal");
  EXPECT_EQ(doc["figures"]["f"]["p_value"]["value"], 0.5);
  // The figure keeps its own values: the member is added to its object and does not replace it.
  EXPECT_EQ(doc["figures"]["f"]["exact"], 2);
  EXPECT_EQ(doc["figures"]["contrast_rows"][0]["f"]["p_value"]["value"], 0.25);
  EXPECT_EQ(doc["figures"]["contrast_rows"][0]["f"]["exact"], 8);
  EXPECT_EQ(doc["describe"][0]["label"], "a");
  // Parsed again because plain json sorts its keys, which would put "describe" before "design" and
  // "figures" whatever the writer did. ordered_json keeps the order of the text, so its last key
  // is the one written last.
  const nlohmann::ordered_json ordered =
      nlohmann::ordered_json::parse(shared::json_text(
          program("contrasts", {shared::ProgramInfo::FigureList::contrast_rows}), record));
  EXPECT_EQ(std::prev(ordered.end()).key(), "describe");
}

}  // namespace
