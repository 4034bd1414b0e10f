// Hostile labels and cells from a data file (terminal controls, C1 codes,
// bytes that are not UTF-8) through every path that shows them: the
// messages on standard error, the text reports and the JSON report.  No
// byte a terminal acts on gets through; the JSON keeps each label exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/shared/run_program.h"
#include "tests/support/temp_directory.h"

namespace {

using cli_testing::Finished;
using cli_testing::run_program;

// The first character a terminal could act on (a control other than the
// line end, DEL, a C1 code) or a byte that is not UTF-8; "" for none.
std::string first_control(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    char32_t code = length == 1 ? b : b & (0x3Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
      if ((c & 0xC0u) != 0x80u) length = 0;
      code = (code << 6) | (c & 0x3Fu);
    }
    if (length == 0 || (code < 0x20 && code != '\n') || (code >= 0x7F && code <= 0x9F)) {
      return "byte " + std::to_string(b) + " at " + std::to_string(i);
    }
    i += length;
  }
  return "";
}

const struct Hostile {
  const char* name;
  std::string text;   // as written in the file
  std::string shown;  // as a message shows it
  std::string json;   // as the JSON gives it back: the bytes that are no
                      // UTF-8 at all (no JSON form) replaced by U+FFFD
} kHostile[] = {
    {"title and colour", "\033]0;pwned\007\033[31mred", "\\033]0;pwned\\007\\033[31mred",
     "\033]0;pwned\007\033[31mred"},
    {"C1 CSI in UTF-8",
     "\xC2\x9B"
     "2J",
     "\\xC2\\x9B2J",
     "\xC2\x9B"
     "2J"},
    {"C1 CSI as a byte",
     "\x9B"
     "2J",
     "\\x9B2J",
     "\xEF\xBF\xBD"
     "2J"},
    {"not UTF-8", "\xFF\xFEx", "\\xFF\\xFEx", "\xEF\xBF\xBD\xEF\xBF\xBDx"},
    {"backslash", "a\\033b", "a\\\\033b", "a\\033b"},
    {"DEL and BS", "x\x7F\by", "x\\177\\010y", "x\x7F\by"},
};

void PrintTo(const Hostile& h, std::ostream* out) {
  *out << h.name;
}

class HostileInput : public ::testing::TestWithParam<Hostile> {
 protected:
  testing_support::TempDirectory scratch_{"hostile"};
};

TEST_P(HostileInput, AMessageShowsTheCellEscaped) {
  const Hostile& h = GetParam();
  const std::string cell = scratch_.file("cell.tsv", "g\ty\na\t1\na\t2\nb\t" + h.text + "\n");
  const Finished run = run_program(ONEWAY_PATH, {cell});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, cell + ":4:3: '" + h.shown + "' is not a number\n");
  EXPECT_EQ(first_control(run.err), "");
}

TEST_P(HostileInput, MessagesShowTheLabelEscaped) {
  const Hostile& h = GetParam();
  const std::string twice =
      scratch_.file("twice.tsv", "x\t" + h.text + "\t" + h.text + "\n1\t2\t3\n");
  const Finished run = run_program(ONEWAY_PATH, {twice});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.rfind(twice + ":1:", 0), 0u) << run.err;
  const std::string tail = ": treatment '" + h.shown + "' twice\n";
  EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), tail.size())), tail);
  EXPECT_EQ(first_control(run.err), "");

  // control: groups of different sizes (reported, the labels never shown
  // raw), and a --control not in the file.
  const std::string groups = scratch_.file("groups.tsv", h.text + "\t1\n" + h.text + "\t2\nc\t3\n");
  const Finished sizes = run_program(CONTROL_PATH, {groups, "--intervals"});
  EXPECT_EQ(sizes.status, 0) << sizes.err;
  EXPECT_EQ(first_control(sizes.out), "");
  const Finished missing = run_program(CONTROL_PATH, {groups, "--control=" + h.text + "!"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("no treatment '" + h.shown + "!' for the control"), std::string::npos)
      << missing.err;
  EXPECT_EQ(first_control(missing.err), "");
}

TEST_P(HostileInput, ReportsSendNoControlAndTheJsonKeepsTheLabel) {
  const Hostile& h = GetParam();
  const std::string design =
      scratch_.file("design.tsv", h.text + "\t1\n" + h.text + "\t2\nc\t3\nc\t5\n");
  for (const char* program : {ONEWAY_PATH, CONTRASTS_PATH, CONTROL_PATH}) {
    SCOPED_TRACE(program);
    std::vector<std::string> arguments{design};
    if (std::string(program) == CONTRASTS_PATH) arguments.push_back("--contrast=1,-1");
    const Finished text = run_program(program, arguments);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(first_control(text.out), "");

    arguments.push_back("--json");
    const Finished json = run_program(program, arguments);
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(first_control(json.out), "");
    for (const char c : json.out) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    const std::string label = doc["design"]["treatments"][0]["label"];
    EXPECT_EQ(label, h.json);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileInput, ::testing::ValuesIn(kHostile), [](const auto& info) {
  std::string name;
  for (const char c : std::string(info.param.name)) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
});

TEST(HostileInputLength, AnEchoedCellIsCutToAFewDozenCharacters) {
  testing_support::TempDirectory scratch("hostile");
  const std::string cell =
      scratch.file("long.csv", "g,y\na,1\na," + std::string(100000, 'x') + "\n");
  const Finished run = run_program(ONEWAY_PATH, {cell});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, cell + ":3:3: '" + std::string(40, 'x') + "...' is not a number\n");
}

}  // namespace
