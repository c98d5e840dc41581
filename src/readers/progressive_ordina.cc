#include "readers/progressive_ordina.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "model/model_error.h"

namespace scenario {

namespace {

struct Progressive {
  std::int32_t num_1 = 0;
  std::int32_t num_2 = 0;
  std::int32_t num_3 = 0;
};

Progressive take(const ScenarioEntry& entry) {
  return {entry.num_1, entry.num_2, entry.num_3};
}

void put(ScenarioEntry& entry, const Progressive& p) {
  entry.num_1 = p.num_1;
  entry.num_2 = p.num_2;
  entry.num_3 = p.num_3;
}

/// The entries in slots 81 to 83 after ordering, from the entries as read.
std::array<Progressive, 3> ordered(const Progressive& tre, const Progressive& due,
                                   const Progressive& uno) {
  const std::int64_t sum = std::int64_t{tre.num_1} + due.num_1 + uno.num_1;
  if (sum == 0) {
    // No first numbers: the first entry with a second number goes to the top.
    if (uno.num_2 > 0) {
      return {uno, due, tre};
    }
    if (due.num_2 > 0) {
      return {due, tre, uno};
    }
    if (tre.num_2 > 0) {
      return {tre, due, uno};
    }
    return {};
  }
  // Greatest first number first; between equal first numbers "uno" comes before "due" and "due"
  // before "tre". A tie for the greatest clears all three.
  const std::array<Progressive, 3> by_name = {uno, due, tre};
  for (std::size_t top = 0; top < 3; ++top) {
    const Progressive& a = by_name[(top + 1) % 3];
    const Progressive& b = by_name[(top + 2) % 3];
    if (by_name[top].num_1 > a.num_1 && by_name[top].num_1 > b.num_1) {
      // Keep the other two in name order, then put the greater first number first.
      const std::size_t i = top == 0 ? 1 : 0;
      const std::size_t j = top == 2 ? 1 : 2;
      const Progressive& first = by_name[i];
      const Progressive& second = by_name[j];
      if (second.num_1 > first.num_1) {
        return {by_name[top], second, first};
      }
      return {by_name[top], first, second};
    }
  }
  return {};
}

}  // namespace

void progressive_ordina(ScenarioTable& table) {
  const auto result =
      ordered(take(table[k_progressive_slot_first]), take(table[k_progressive_slot_first + 1]),
              take(table[k_progressive_slot_last]));
  for (std::size_t k = 0; k < 3; ++k) {
    Progressive p = result[k];
    if (p.num_3 == 1) {
      if (p.num_2 > std::numeric_limits<std::int32_t>::max() - 100) {
        throw ModelError("progressive entry " + std::to_string(p.num_2) +
                         " + 100 does not fit 32 bits");
      }
      p.num_2 += 100;
    }
    put(table[k_progressive_slot_first + k], p);
  }
}

}  // namespace scenario
