// The one-way analysis: one pass over the treatments, then the derived
// quantities, each one Real operation at a time in the textbook's order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "stats/design.h"
#include "stats/oneway_stats.h"
#include "stats/treatment_data.h"

namespace stats {

// Runs between the pass over the treatments (which yields T(i)) and the
// derived quantities.
using AfterPass = std::function<void(const OnewayStats&)>;

// Fills `stats` from `data`.  A failing operation throws
// console::ArithmeticError; nothing is printed.
void compute_oneway(const Design& data, OnewayStats& stats, const AfterPass& after_pass = {});

// The typed design in its tables (at most 100 treatments of 100 values).
class TableDesign final : public Design {
 public:
  explicit TableDesign(const TreatmentData& data) : data_(data) {}
  console::Real k() const override;
  console::Real n(console::Real i) const override;
  console::Real y(console::Real i, console::Real j) const override;
  console::Real y_at(std::size_t i, std::size_t j) const override;
  // A row's values side by side from position j to the table's end, their
  // bits copied into a buffer of the design.
  std::span<const std::uint32_t> run_at(std::size_t i, std::size_t j) const override;

 private:
  const TreatmentData& data_;
  mutable std::array<std::uint32_t, kMaxObservations> run_{};
};

void compute_oneway(const TreatmentData& data, OnewayStats& stats,
                    const AfterPass& after_pass = {});

}  // namespace stats
