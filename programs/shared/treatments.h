// The treatments of a file by label, numbered in the order they first
// appear.  A label is found by its hash in an open-addressed table of
// treatment numbers and compared in place, whatever the order of the
// values: a shuffled file costs what a sorted one does.  The lookup of a
// label seen before is inline, for the reader's fast path of plain lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "programs/shared/design_sink.h"
#include "programs/shared/records.h"

namespace shared {

// A label's first eight bytes (fewer: the bytes above them zero), read in
// place.
inline std::uint64_t label_head(std::string_view label) {
  const char* const p = label.data();
  const std::size_t size = label.size();
  if (size >= 8) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, 8);
    return v;
  }
  if (size >= 4) {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + size - 4, 4);
    return low | std::uint64_t{high} << (8 * (size - 4));
  }
  if (size == 0) return 0;
  const auto byte = [p](std::size_t i) {
    return std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  };
  return byte(0) | byte(size / 2) | byte(size - 1);
}

// The hash of a label's bytes, from its first word (label_head) on, and
// its length, mixed by multiplication; its high bits are mixed once more
// into the low ones that pick a slot, so that labels a byte apart spread.
inline std::uint64_t label_hash(std::string_view label, std::uint64_t head) {
  constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15u;
  constexpr std::uint64_t kFinish = 0xBF58476D1CE4E5B9u;
  const std::size_t size = label.size();
  std::uint64_t h = (size * kMix ^ head) * kMix;
  for (std::size_t i = 8; i < size; i += 8) {
    // The last word ends with the label.
    std::uint64_t word = 0;
    std::memcpy(&word, label.data() + (i + 8 <= size ? i : size - 8), 8);
    h = (h ^ word) * kMix;
  }
  h = (h ^ (h >> 32)) * kFinish;
  return h ^ (h >> 29);
}

// Whether `label` is `known`, compared in place: a short label byte by
// byte, without a call.
inline bool same_label(const std::string& known, std::string_view label) {
  if (known.size() != label.size()) return false;
  if (label.size() > 16) return std::memcmp(known.data(), label.data(), label.size()) == 0;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (known[i] != label[i]) return false;
  }
  return true;
}

class Treatments {
 public:
  static constexpr std::size_t kNone = SIZE_MAX;

  // Each new treatment is told to `sink`.
  explicit Treatments(DesignSink& sink) : sink_(sink), slots_(kFirstSlots) {}

  // The treatment of `label`, or kNone when it has none yet; `head` is
  // label_head(label).
  std::size_t find(std::string_view label, std::uint64_t head) {
    const std::size_t size = label.size();
    // A label of at most eight bytes is its first word and its length: it
    // is looked for first among the short labels found lately, in the one
    // place its first word picks.  A file finds its labels there whatever
    // their order, in a step that does not depend on the value before.
    if (size <= 8) {
      const Recent& recent = recent_[recent_place(head)];
      if (recent.head == head && recent.size == size) return recent.treatment;
    } else if (head == last_head_ && size == last_size_ && same_label(labels_[last_], label)) {
      // A longer label: the label of the value before, first.
      return last_;
    }
    const std::uint64_t hash = label_hash(label, head);
    for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[at];
      if (slot.treatment == kNone) return kNone;
      if (slot.head == head && slot.size == size &&
          (size <= 8 || (slot.hash == hash && same_label(labels_[slot.treatment], label)))) {
        return remember(slot.treatment, head, size);
      }
    }
  }

  // The treatment of `label`, which stands at `place`: a new one, told to
  // the sink, when the label is new.  A treatment the sink refuses is a
  // FileError at `place`.
  std::size_t index_of(std::string_view label, const Place& place) {
    const std::size_t t = find(label, label_head(label));
    return t != kNone ? t : add(label, place);
  }

  bool has(std::string_view label) const;
  std::size_t size() const { return labels_.size(); }
  const std::string& label(std::size_t t) const { return labels_[t]; }

 private:
  static constexpr std::size_t kFirstSlots = 64;  // a power of two
  // A label's hash, first word and length, and its treatment (kNone: the
  // slot is free).
  struct Slot {
    std::uint64_t hash = 0;
    std::uint64_t head = 0;
    std::size_t size = 0;
    std::size_t treatment = kNone;
  };

  // A label not in the table.
  std::size_t add(std::string_view label, const Place& place);
  // Twice the slots, each label placed again by its hash.
  void grow();

  // A short label found lately: its first word, its length (SIZE_MAX: none)
  // and its treatment.
  struct Recent {
    std::uint64_t head = 0;
    std::size_t size = SIZE_MAX;
    std::size_t treatment = kNone;
  };
  static constexpr unsigned kRecentBits = 6;

  // The place of a short label's first word among the recent ones: the
  // high bits of its product with an odd constant.
  static std::size_t recent_place(std::uint64_t head) {
    return static_cast<std::size_t>((head * 0x9E3779B97F4A7C15u) >> (64 - kRecentBits));
  }

  std::size_t remember(std::size_t t, std::uint64_t head, std::size_t size) {
    if (size <= 8) {
      recent_[recent_place(head)] = {head, size, t};
    } else {
      last_ = t;
      last_head_ = head;
      last_size_ = size;
    }
    return t;
  }

  DesignSink& sink_;
  std::vector<Slot> slots_;
  std::vector<std::string> labels_;  // by number
  // The treatment of the value before, and its label's first word and
  // length (none at first: no label is longer than a record).
  std::size_t last_ = kNone;
  std::uint64_t last_head_ = 0;
  std::size_t last_size_ = SIZE_MAX;
  Recent recent_[std::size_t{1} << kRecentBits];
};

}  // namespace shared
