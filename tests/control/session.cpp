#include "tests/control/session.h"

#include <gtest/gtest.h>

#include "console/model/display.h"
#include "console/model/program.h"
#include "programs/control/control.h"
#include "tests/support/harness.h"

namespace control_test {
namespace {

// Collects the rows lost at every scroll, and closes a page at every clear
// and at the end.
class TranscriptDisplay final : public console::Display {
 public:
  void scrolling(const console::Screen& before) override {
    lost_.push_back(testing_support::screen_rows(before).front());
  }
  void clearing(const console::Screen& before) override { close_page(before); }
  void beep() override {}
  void show(const console::Screen&, console::CursorShape) override {}
  void finish(const console::Screen& screen) override { close_page(screen); }

  std::vector<std::string> pages;

 private:
  void close_page(const console::Screen& screen) {
    std::vector<std::string> rows = std::move(lost_);
    lost_.clear();
    for (auto& r : testing_support::screen_rows(screen)) rows.push_back(std::move(r));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    pages.push_back(testing_support::mask_location(join(rows)));
  }
  std::vector<std::string> lost_;
};

}  // namespace

Session run_session(std::string_view typed_text) {
  TranscriptDisplay display;
  testing_support::ScriptedKeyboard keyboard(testing_support::typed(typed_text));
  console::Console c(display, keyboard);
  Session s;
  s.status = console::run_program(c, control::run_control);
  s.pages = std::move(display.pages);
  return s;
}

std::string join(const std::vector<std::string>& rows) {
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) text += '\n';
    text += rows[i];
  }
  return text;
}

std::string row_at(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string row;
  for (const auto& [column, text] : pieces) {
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
