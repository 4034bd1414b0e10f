/*
 * Adds labels to the open-addressed table, grows it and tests for a label without changing it. A
 * search steps from slot to slot until it meets the label or a free slot. The mask size - 1 needs
 * a power of two, which doubling keeps, and add keeps the table at most half full, so a search
 * always ends.
 */
#include "programs/shared/treatments.h"

#include <utility>

namespace shared {

std::size_t Treatments::add(std::string_view label, const Place& place) {
  const std::uint64_t head = label_head(label);
  const std::uint64_t hash = label_hash(label, head);
  std::size_t at = hash & (slots_.size() - 1);
  while (slots_[at].treatment != kNone) at = (at + 1) & (slots_.size() - 1);
  const std::size_t t = labels_.size();
  labels_.emplace_back(label);
  try {
    sink_.treatment(labels_.back());
  } catch (FileError& refused) {
    // The sink refuses a treatment (one too many) without knowing where
    // its label stands.
    labels_.pop_back();
    refused.place = place;
    throw;
  }
  // Filled only once the sink has accepted the treatment, so a refused label leaves no slot
  // behind.
  slots_[at] = Slot{hash, head, label.size(), t};
  if (2 * labels_.size() > slots_.size()) grow();
  return remember(t, head, label.size());
}

bool Treatments::has(std::string_view label) const {
  const std::uint64_t hash = label_hash(label, label_head(label));
  for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
    const Slot& slot = slots_[at];
    if (slot.treatment == kNone) return false;
    if (slot.hash == hash && same_label(labels_[slot.treatment], label)) return true;
  }
}

void Treatments::grow() {
  std::vector<Slot> slots(2 * slots_.size());
  for (const Slot& slot : slots_) {
    if (slot.treatment == kNone) continue;
    std::size_t at = slot.hash & (slots.size() - 1);
    while (slots[at].treatment != kNone) at = (at + 1) & (slots.size() - 1);
    slots[at] = slot;
  }
  slots_ = std::move(slots);
}

}  // namespace shared
