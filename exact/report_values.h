// The values a report prints in the places of its figures.  The report code
// asks for each figure as it prints it, giving the classic formula:
//
//   print_number(c, values.value({FigureId::f}, [&] { return MSA / MSE; }));
//
// In a classic run the formula is evaluated, one Real operation at a time as
// always, and its Real recorded as printed.  In an accurate run the exact
// figure is printed instead, rounded once to a Real; an undefined one (or one
// beyond the largest Real) ends the run with its failure there, as the
// classic formula would have ended it.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "console/numeric/real.h"
#include "exact/figure_key.h"
#include "exact/value.h"

namespace exact {

struct KeyedValue {
  FigureKey key;
  Value value;
};

struct PrintedFigure {
  FigureKey key;
  console::Real value;
};

class ReportValues {
 public:
  // A classic run.
  ReportValues() = default;
  // An accurate run over the exact figures.
  explicit ReportValues(std::vector<KeyedValue> exact) : exact_(std::move(exact)), accurate_(true) {}

  bool accurate() const { return accurate_; }

  // The Real printed for `key`.  A repeated figure (a contrast's mean square
  // is its sum of squares) is recorded once.
  console::Real value(FigureKey key, const std::function<console::Real()>& classic);

  // The classic figures printed so far, in order.
  const std::vector<PrintedFigure>& printed() const { return printed_; }

 private:
  std::vector<KeyedValue> exact_;
  bool accurate_ = false;
  std::vector<PrintedFigure> printed_;
};

// Ends the run with `failure` as a failing Real operation does, the location
// naming the caller.
[[noreturn]] void fail_here(console::Failure failure);

}  // namespace exact
