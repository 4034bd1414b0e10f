// A tail probability g(x) = P(X > x) of a normal-theory statistic, kept as
// a table so that the many probabilities of one report, and the root
// finding of a critical value, do not each repeat its integration.
//
// The table holds log g on pieces of width kPieceWidth, each as a Chebyshev
// series on kNodes points, built the first time a piece is looked at.  The
// logarithm is smooth where g is (g is positive and analytic) and keeps the
// relative accuracy of a far tail.  Below `from` g is 1, beyond `to` it is 0:
// the caller chooses them where g differs from those by less than a double
// can show.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace probability {

class TailTable {
 public:
  static constexpr double kPieceWidth = 0.125;
  static constexpr int kNodes = 12;

  TailTable(std::function<double(double)> tail, double from, double to);

  // g(x), from the table.
  double operator()(double x) const;
  // g(x) and the slope of log g at x, d log g / dx (0 where g is 1 or 0).
  void value_and_log_slope(double x, double& g, double& log_slope) const;

 private:
  struct Piece {
    bool built = false;
    double coefficients[kNodes];
    double slopes[kNodes];  // the series of the derivative in t
  };
  // The piece of x (from_ < x < to_), built if it is not yet, and x's place
  // t in [-1, 1] on it.
  const Piece& piece_of(double x, double& t) const;
  void build(Piece& piece, double start) const;

  std::function<double(double)> tail_;
  double from_;
  double to_;
  mutable std::vector<Piece> pieces_;
};

}  // namespace probability
