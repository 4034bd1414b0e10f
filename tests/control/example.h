// The worked example of control: two treatments of three values each beside
// a control of three, and the screens it gives.
#pragma once

#include <string>
#include <vector>

namespace control_test {

// k, n, the control values, then the values of treatments 1 and 2.
inline const std::vector<std::string> kExampleValues = {"2", "3", "1", "2", "3", "2",
                                                        "3", "4", "4", "5", "6"};

// The typed lines, each ended with `enter`.
inline std::string example_keys(const std::string& enter) {
  std::string keys;
  for (const auto& v : kExampleValues) keys += v + enter;
  return keys;
}

// The rows below the title screen up to the moment the report clears it.
inline const std::vector<std::string> kExampleEntryRows = {
    "Enter number of treatments - k? 2",
    "Enter number of observed values per treatment (all equal)...? 3",
    "",
    "Now enter control values",
    "",
    "Control( 1 )=? 1",
    "Control( 2 )=? 2",
    "Control( 3 )=? 3",
    "",
    "",
    "",
    "Enter observed values as y(k,n) for treatment # 1",
    "y( 1 , 1 )=? 2",
    "y( 1 , 2 )=? 3",
    "y( 1 , 3 )=? 4",
    "",
    "Enter observed values as y(k,n) for treatment # 2",
    "y( 2 , 1 )=? 4",
    "y( 2 , 2 )=? 5",
    "y( 2 , 3 )=? 6",
};

inline std::string repeated(const std::string& glyph, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += glyph;
  return s;
}

inline const std::string kReportTitle =
    "                 ANOVA - Comparing Treatments with a Control";
inline const std::string kDoubleRule = repeated("═", 80);
inline const std::string kSingleRule = repeated("─", 80);
inline const std::string kHeading1 =
    "Source of            Sum of          Degrees of        Mean        Computed f";
inline const std::string kHeading2 =
    "variation            squares         freedom           square";

// The whole report screen of the example, trailing empty rows removed.
inline const std::vector<std::string> kExampleReportRows = {
    kReportTitle,
    kDoubleRule,
    kHeading1,
    kHeading2,
    kSingleRule,
    "Treatments           14              2                 7           7",
    "Error                6               6                 1",
    kSingleRule,
    "Total                20              8",
    kDoubleRule,
    "",
    "",
    "",
    "│d 1 │= 1.224745",
    "",
    "│d 2 │= 3.674234",
};

}  // namespace control_test
