#include "probability/tail_table.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace probability {
namespace {

// The logarithm of a probability, with the smallest normal double in place
// of one that has underflowed, so that the series stays finite.
double log_of(double p) {
  return std::log(std::max(p, 1e-300));
}

}  // namespace

TailTable::TailTable(std::function<double(double)> tail, double from, double to)
    : tail_(std::move(tail)), from_(from), to_(to) {
  const auto count = static_cast<std::size_t>(std::ceil((to - from) / kPieceWidth));
  pieces_.resize(count);
}

// The Chebyshev series of log g on [start, start + width] from its values at
// the Chebyshev points x(j) = mid + half cos(pi (j + 1/2) / N):
//     c(m) = 2/N sum over j of f(x(j)) cos(pi m (j + 1/2) / N).
void TailTable::build(Piece& piece, double start) const {
  constexpr double pi = std::numbers::pi;
  const double half = kPieceWidth / 2;
  const double mid = start + half;
  double values[kNodes];
  for (int j = 0; j < kNodes; ++j) {
    const double angle = pi * (j + 0.5) / kNodes;
    values[j] = log_of(tail_(mid + half * std::cos(angle)));
  }
  for (int m = 0; m < kNodes; ++m) {
    double sum = 0;
    for (int j = 0; j < kNodes; ++j) {
      const double angle = pi * m * (j + 0.5) / kNodes;
      sum += values[j] * std::cos(angle);
    }
    piece.coefficients[m] = 2.0 * sum / kNodes;
  }
  piece.built = true;
}

// The series summed by Clenshaw's recurrence at t = (x - mid) / half:
//     b(m) = c(m) + 2 t b(m+1) - b(m+2),  f = b(0) - t b(1) - c(0) / 2.
double TailTable::operator()(double x) const {
  if (!(x > from_)) return 1;
  if (x >= to_) return 0;
  const auto index =
      std::min(pieces_.size() - 1, static_cast<std::size_t>((x - from_) / kPieceWidth));
  Piece& piece = pieces_[index];
  const double start = from_ + static_cast<double>(index) * kPieceWidth;
  if (!piece.built) build(piece, start);
  const double t = (x - start - kPieceWidth / 2) / (kPieceWidth / 2);
  double next = 0;
  double after = 0;
  for (int m = kNodes - 1; m >= 1; --m) {
    const double b = piece.coefficients[m] + 2 * t * next - after;
    after = next;
    next = b;
  }
  const double log_g = piece.coefficients[0] / 2 + t * next - after;
  return std::min(1.0, std::exp(log_g));
}

}  // namespace probability
