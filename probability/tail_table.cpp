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
  // The derivative's series: d(N-1) = 0, d(N-2) = 2 (N-1) c(N-1) and
  // d(m-1) = d(m+1) + 2 m c(m).
  piece.slopes[kNodes - 1] = 0;
  piece.slopes[kNodes - 2] = 2.0 * (kNodes - 1) * piece.coefficients[kNodes - 1];
  for (int m = kNodes - 2; m >= 1; --m) {
    const double above = m + 1 < kNodes ? piece.slopes[m + 1] : 0.0;
    piece.slopes[m - 1] = above + 2.0 * m * piece.coefficients[m];
  }
  piece.built = true;
}

namespace {

// A Chebyshev series at t by Clenshaw's recurrence:
//     b(m) = c(m) + 2 t b(m+1) - b(m+2),  f = b(0) - t b(1) - c(0) / 2.
double series_at(const double* c, int n, double t) {
  double next = 0;
  double after = 0;
  for (int m = n - 1; m >= 1; --m) {
    const double b = c[m] + 2 * t * next - after;
    after = next;
    next = b;
  }
  return c[0] / 2 + t * next - after;
}

}  // namespace

const TailTable::Piece& TailTable::piece_of(double x, double& t) const {
  const auto index =
      std::min(pieces_.size() - 1, static_cast<std::size_t>((x - from_) / kPieceWidth));
  Piece& piece = pieces_[index];
  const double start = from_ + static_cast<double>(index) * kPieceWidth;
  if (!piece.built) build(piece, start);
  t = (x - start - kPieceWidth / 2) / (kPieceWidth / 2);
  return piece;
}

void TailTable::value_and_log_slope(double x, double& g, double& log_slope) const {
  if (!(x > from_)) {
    g = 1;
    log_slope = 0;
    return;
  }
  if (x >= to_) {
    g = 0;
    log_slope = 0;
    return;
  }
  double t = 0;
  const Piece& piece = piece_of(x, t);
  g = std::min(1.0, std::exp(series_at(piece.coefficients, kNodes, t)));
  log_slope = series_at(piece.slopes, kNodes, t) / (kPieceWidth / 2);
}

double TailTable::operator()(double x) const {
  if (!(x > from_)) return 1;
  if (x >= to_) return 0;
  double t = 0;
  const Piece& piece = piece_of(x, t);
  return std::min(1.0, std::exp(series_at(piece.coefficients, kNodes, t)));
}

}  // namespace probability
