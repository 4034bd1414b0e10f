// The slot of a table that a Real counter names, and the entry found there.
//
// Tables are indexed from 1 in use (slot 0 exists and is never used); the
// slot of a counter is to_whole(counter).  The entry refuses every count
// whose loop would pass the end of its table, so a slot outside the table is
// a fault of the program, not of its input: it throws std::out_of_range, in
// every build.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "console/numeric/real.h"

namespace console {

// The table of a session's typed values: rows 1..R of columns 1..C (row 0
// and column 0 unused), zero-filled.
template <std::size_t R, std::size_t C>
using ValueTable = std::array<std::array<Real, C + 1>, R + 1>;

// to_whole(counter) when it lies in 0 .. size - 1; std::out_of_range
// otherwise.  (A counter beyond the range of to_whole fails as to_whole does,
// with "Overflow"; no count the entry accepts comes near it.)
std::size_t table_slot(Real counter, std::size_t size);

template <typename T, std::size_t N>
T& at(std::array<T, N>& table, Real counter) {
  return table[table_slot(counter, N)];
}
template <typename T, std::size_t N>
const T& at(const std::array<T, N>& table, Real counter) {
  return table[table_slot(counter, N)];
}

// A table sized to its design when the design comes from a file.
template <typename T>
T& at(std::vector<T>& table, Real counter) {
  return table[table_slot(counter, table.size())];
}
template <typename T>
const T& at(const std::vector<T>& table, Real counter) {
  return table[table_slot(counter, table.size())];
}

// The entry of a two-way table of rows sized to the design.
template <typename T, std::size_t R>
T& at(std::array<std::vector<T>, R>& table, Real row, Real column) {
  return at(at(table, row), column);
}
template <typename T, std::size_t R>
const T& at(const std::array<std::vector<T>, R>& table, Real row, Real column) {
  return at(at(table, row), column);
}

// The entry of a two-way table: row `row`, column `column`.
template <typename T, std::size_t R, std::size_t C>
T& at(std::array<std::array<T, C>, R>& table, Real row, Real column) {
  return at(at(table, row), column);
}
template <typename T, std::size_t R, std::size_t C>
const T& at(const std::array<std::array<T, C>, R>& table, Real row, Real column) {
  return at(at(table, row), column);
}

}  // namespace console
