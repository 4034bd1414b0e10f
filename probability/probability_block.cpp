/*
 * Turns computed test results into text lines: each line is assembled from the label, value,
 * event, optional probability and note, and printing goes through the same list.
 */
#include "probability/probability_block.h"

#include "console/model/output.h"
#include "probability/probability_text.h"

namespace probability {
namespace {

// The events start in this column, or one blank after a longer statistic.
constexpr std::size_t event_column = 25;

// "= .0123", "<= .8", "< 1E-15".
std::string relation(const TestProbability& test) {
  const std::string text = probability_text(*test.p);
  // A text such as "< 1E-15" brings its own relation, so it gets no "=" or "<=", even for a bound.
  if (text.front() == '<') return text;
  std::string stated = test.bound ? "<=" : "=";
  stated += text;
  return stated;
}

std::string line_of(const TestProbability& test) {
  std::string line = test.label;
  line += " =";
  line += test.value_text;
  // A 23-character statistic gets one blank, so the event starts in column 25; at 24 or more, the
  // single blank pushes it further right.
  if (line.size() + 1 < event_column) {
    line.append(event_column - 1 - line.size(), ' ');
  } else {
    line += ' ';
  }
  line += test.event;
  // relation() dereferences p, so it must be set here.
  if (test.p) {
    line += ' ';
    line += relation(test);
  }
  if (!test.note.empty()) {
    line += ' ';
    line += test.note;
  }
  return line;
}

}  // namespace

std::vector<std::string> probability_lines(const std::vector<TestProbability>& tests) {
  std::vector<std::string> lines;
  if (tests.empty()) return lines;
  lines.emplace_back(kProbabilitiesHeading);
  for (const TestProbability& test : tests) lines.push_back(line_of(test));
  return lines;
}

void print_probabilities(console::Console& c, const std::vector<TestProbability>& tests) {
  for (const std::string& line : probability_lines(tests)) console::print_line(c, line);
}

}  // namespace probability
