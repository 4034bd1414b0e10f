// The groups of a design as plain lists, as the programs hand them to the
// blocks below the report: the labels, the exact sums of each group and the
// place its values are read from.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "analyses/treatment_values.h"
#include "programs/common/report_block.h"

namespace common {

class GroupList final : public Groups {
 public:
  // Value `index` (from 0) of group `group` (from 0); empty when the design
  // holds no values.
  using ValueAt = std::function<console::Real(std::size_t group, std::size_t index)>;

  GroupList(std::vector<std::string> labels, std::vector<const exact::TreatmentSums*> sums,
            ValueAt value, bool control_first = false)
      : labels_(std::move(labels)),
        sums_(std::move(sums)),
        value_(std::move(value)),
        control_first_(control_first) {}

  std::size_t size() const override { return sums_.size(); }
  std::string label(std::size_t group) const override { return labels_[group]; }
  const exact::TreatmentSums& sums(std::size_t group) const override { return *sums_[group]; }
  bool values_held() const override { return static_cast<bool>(value_); }
  void for_each_value(std::size_t group,
                      const std::function<void(console::Real)>& each) const override {
    if (!value_) return;
    const auto count = static_cast<std::size_t>(sums_[group]->count());
    for (std::size_t j = 0; j < count; ++j) each(value_(group, j));
  }
  bool control_first() const override { return control_first_; }

  // Every value of group `group` as written, to `each`, in order.
  using WrittenEach = std::function<void(
      std::size_t group, const std::function<void(const console::TypedDecimal&)>& each)>;
  void set_written(WrittenEach written) { written_ = std::move(written); }
  // The values as written are those of `values`, group by group (a
  // session's, typed at its prompts); they must outlive the list.
  void set_written(const analyses::TreatmentValues& values) {
    written_ = [&values](std::size_t group,
                         const std::function<void(const console::TypedDecimal&)>& each) {
      values.each_value(group, each);
    };
  }
  bool written_values_held() const override { return static_cast<bool>(written_); }
  void for_each_written_value(
      std::size_t group,
      const std::function<void(const console::TypedDecimal&)>& each) const override {
    if (written_) written_(group, each);
  }

 private:
  std::vector<std::string> labels_;
  std::vector<const exact::TreatmentSums*> sums_;
  ValueAt value_;
  bool control_first_;
  WrittenEach written_;
};

// "1", "2", ... for the groups of a session (control: "control" first).
std::vector<std::string> session_labels(std::size_t groups, bool control_first);

}  // namespace common
