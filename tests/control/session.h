// Whole runs of control with the text of every screen, also the rows that
// scrolled off the top: what a user at the screen saw, page by page.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace control_test {

struct Session {
  int status = -1;
  // pages[0] is the screen before the program's first clear (blank); then one
  // page per clear_screen, the last one ending with the final screen.  Each
  // page is its rows joined by '\n', trailing empty rows removed, location
  // codes masked.
  std::vector<std::string> pages;
};

Session run_session(std::string_view typed_text);

// The rows joined by '\n' (no trailing '\n').
std::string join(const std::vector<std::string>& rows);

// One screen row with each text starting at its column (1-based), trailing
// blanks removed.  Pieces must not overlap.
std::string row_at(std::initializer_list<std::pair<int, std::string>> pieces);

// The size prompts and the treatment heading as they stand before the value.
inline const std::string kAskK = "Enter number of treatments - k? ";
inline const std::string kAskN = "Enter number of observed values per treatment (all equal)...? ";
inline const std::string kHeading = "Enter observed values as y(k,n) for treatment # ";

// The eighteen rows of the title screen.
const std::vector<std::string>& title_rows();

// The title rows followed by `rows`, joined.
std::string after_title(const std::vector<std::string>& rows);

}  // namespace control_test
