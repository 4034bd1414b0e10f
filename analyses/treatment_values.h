// The values of a design as the analyses after the F read them: per
// treatment its label and its values exactly as written, in order, read
// again as often as a computation needs (a data file's values come back from
// a spool, a session's from its tables).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/numeric/number_scan.h"

namespace analyses {

using ValueFn = std::function<void(const console::TypedDecimal&)>;

class TreatmentValues {
 public:
  virtual ~TreatmentValues() = default;
  virtual std::size_t treatments() const = 0;
  virtual const std::string& label(std::size_t treatment) const = 0;
  // The label as the text blocks and their lines of why show it (a file's
  // label may hold bytes a terminal must not be sent as they are).
  virtual std::string shown_label(std::size_t treatment) const { return label(treatment); }
  virtual std::size_t count(std::size_t treatment) const = 0;
  // Calls `each` with every value of the treatment, in order; called for
  // several treatments at once from several threads.
  virtual void each_value(std::size_t treatment, const ValueFn& each) const = 0;
};

// The values in memory.
struct TypedTreatment {
  std::string label;
  std::vector<console::TypedDecimal> values;
};

class TypedTreatments final : public TreatmentValues {
 public:
  TypedTreatments() = default;
  explicit TypedTreatments(std::vector<TypedTreatment> treatments)
      : treatments_(std::move(treatments)) {}

  void add(TypedTreatment treatment) { treatments_.push_back(std::move(treatment)); }
  std::vector<TypedTreatment>& all() { return treatments_; }

  std::size_t treatments() const override { return treatments_.size(); }
  const std::string& label(std::size_t treatment) const override {
    return treatments_[treatment].label;
  }
  std::size_t count(std::size_t treatment) const override {
    return treatments_[treatment].values.size();
  }
  void each_value(std::size_t treatment, const ValueFn& each) const override {
    for (const console::TypedDecimal& y : treatments_[treatment].values) each(y);
  }

 private:
  std::vector<TypedTreatment> treatments_;
};

// A decimal as written ("4.17", "-0.5", "1E-3"); aborts on text that is not
// one number (a caller's fault: the values were read as numbers already).
console::TypedDecimal typed(std::string_view text);

}  // namespace analyses
