// The limits of the counts the three programs ask for, with their refusal
// lines.  A limit is the first count whose loop would pass the end of its
// table; the tables are indexed 1 .. capacity.
#pragma once

#include "console/numeric/real.h"
#include "programs/common/count_entry.h"

namespace common {

// k in oneway and contrasts: 100 treatments, and the running maximum of
// Cochran's g and the running contrast sums stand at position k + 1 rounded,
// which must stay within 1 .. 101; so k stays below 100.5.
inline constexpr CountLimit kTreatmentLimit{console::Real::from_bits(0x43C90000u),  // 100.5
                                            "At most 100 treatments - please enter a smaller k"};

// n(i) in oneway and contrasts: 100 observed values per treatment.
inline constexpr CountLimit kObservationLimit{
    console::Real::from_bits(0x43CA0000u),  // 101
    "At most 100 observed values per treatment - please enter a smaller n"};

// m in contrasts: 10 contrasts.
inline constexpr CountLimit kContrastLimit{console::Real::from_bits(0x42300000u),  // 11
                                           "At most 10 contrasts - please enter a smaller m"};

// k in control: the control and k treatments fill rows 1 .. k + 1 of 100.
inline constexpr CountLimit kControlTreatmentLimit{
    console::Real::from_bits(0x43C80000u),  // 100
    "At most 99 treatments - please enter a smaller k"};

// n in control: 100 observed values per group.
inline constexpr CountLimit kGroupSizeLimit{
    console::Real::from_bits(0x43CA0000u),  // 101
    "At most 100 observed values per group - please enter a smaller n"};

}  // namespace common
