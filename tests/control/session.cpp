/*
 * Runs control on typed text and keeps its screens as plain strings, and builds the strings a test
 * expects in the same form. after_title sets a test's own rows below the title rows and joins
 * them, so that the result compares directly with a page from run_session.
 */
#include "tests/control/session.h"

#include <gtest/gtest.h>

#include "console/model/program.h"
#include "programs/control/control.h"
#include "tests/support/harness.h"
#include "tests/support/transcript.h"

namespace control_test {

Session run_session(std::string_view typed_text) {
  testing_support::TranscriptRecorder recorder;
  testing_support::ScriptedKeyboard keyboard(testing_support::typed(typed_text));
  console::Console c(recorder, keyboard);
  Session s;
  s.status = console::run_program(c, control::run_control);
  // Copied out after the run has ended, as the recorder goes away on return.
  for (const auto& page : recorder.pages()) s.pages.push_back(page.text());
  return s;
}

std::string join(const std::vector<std::string>& rows) {
  return testing_support::join_rows(rows);
}

std::string row_at(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string row;
  for (const auto& [column, text] : pieces) {
    // Pieces must come in rising column order, and may touch. Lengths are counted in bytes, so
    // text before a later piece has to be ASCII. "Treatments" at 1 fills 10 bytes, and a piece at
    // 21 pads the row to 20 first.
    EXPECT_LE(row.size(), static_cast<std::size_t>(column - 1)) << "overlap at column " << column;
    row.resize(static_cast<std::size_t>(column - 1), ' ');
    row += text;
  }
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

const std::vector<std::string>& title_rows() {
  static const std::vector<std::string> rows = {
      "                 ANOVA - Comparing Treatments with a Control",
      "",
      "                                      by",
      "                               Quillmoorvantrell",
      "",
      "",
      "This ANOVA program tests the following hypothesis:",
      "",
      "      H0: µ0 = µi,   i=1,2,...,k",
      "      H1: µ0 <> µi,   i=1,2,...,k",
      "",
      "It is assumed that the k populations are independent and normally",
      "distributed with means µ1,µ2,µ3,...,µk .",
      "",
      "Reference: Winer, B. J., Brown, D. R. & Michels, K. M., Statistical Principles",
      "           in Experimental Design, 3rd ed., McGraw-Hill, New York, 1991.",
      "",
      "",
  };
  return rows;
}

std::string after_title(const std::vector<std::string>& rows) {
  std::vector<std::string> all = title_rows();
  all.insert(all.end(), rows.begin(), rows.end());
  return join(all);
}

}  // namespace control_test
