// The observations a computation reads, wherever they are kept: the typed
// design in its tables, or a design read from a file of any size.  The
// arguments are the loops' Real counters: whole numbers from 1.
//
// The one-way computation asks for k once, for n(i) as it reaches treatment
// i, and for the values y(i,1) .. y(i,n(i)) in order, twice per treatment
// (the sums, then the squared deviations from the treatment mean).
//
// A design compared with a control holds the control in front: k is the
// number of treatments compared with it, row 1 is the control and row i+1
// treatment i, so the rows run 1..k+1.  Its computation takes the one n of
// the classic formulas from row 1, n(1), and asks for y(r,1) .. y(r,n) row
// by row in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "console/numeric/real.h"

namespace stats {

class Design {
 public:
  virtual ~Design() = default;
  virtual console::Real k() const = 0;
  virtual console::Real n(console::Real i) const = 0;
  virtual console::Real y(console::Real i, console::Real j) const = 0;
  // y(i, j) by the whole positions of i and j, for the loop over a
  // treatment's values, whose counter is only a position.
  virtual console::Real y_at(std::size_t i, std::size_t j) const { return y(whole(i), whole(j)); }
  // The values y(i, j), y(i, j + 1), ... by their positions, as far as the
  // design keeps them side by side, as the bits of their Reals: at least one
  // for a j within the treatment.  None when the design does not keep them
  // so, and the loop reads them with y_at.  Valid until the design is read
  // again.
  virtual std::span<const std::uint32_t> run_at(std::size_t, std::size_t) const { return {}; }

 private:
  static console::Real whole(std::size_t position) {
    return console::Real::from_whole(static_cast<std::int32_t>(position));
  }
};

// A table must hold the positions 0 .. last of a design whose loops run up
// to `bound`, and never fewer than `room` positions.
inline std::size_t table_size(console::Real bound, std::size_t room) {
  const double passes = bound.to_double() < 1 ? 0 : bound.to_double();
  const std::size_t needed = static_cast<std::size_t>(passes) + 2;
  return needed > room ? needed : room;
}

}  // namespace stats
