#include "model/error_codes.h"

#include "model/finding_registry.h"

namespace scenario {

const char* error_meaning(std::int32_t code) {
  if (code == 0) {
    return "no error";
  }
  const FindingEntry* entry = build_code_entry(code);
  // The registry's summaries are string literals, so their data ends in a NUL.
  return entry != nullptr ? entry->summary.data() : "unknown error code";
}

bool error_has_position(std::int32_t code) {
  const FindingEntry* entry = build_code_entry(code);
  return entry != nullptr && entry->positioned;
}

}  // namespace scenario
