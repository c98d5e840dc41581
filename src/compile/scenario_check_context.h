#pragma once

// What the checks of the whole scenario share: the build, its log of records and the findings
// made so far, with helpers that place a finding at a record's value.

#include <cstdint>
#include <string>
#include <vector>

#include "model/build_state.h"
#include "model/chainage.h"
#include "model/diagnostic.h"
#include "model/record_log.h"

namespace scenario {

struct ScenarioCheck {
  const BuildState& state;
  const RecordLog& log;
  std::int64_t line_length = 0;
  Chainage chainage;
  Diagnostics& findings;

  /// The records of `kind`, in file order.
  std::vector<const LoggedRecord*> records_of(RecordKind kind) const;
  /// Value `index` of `record` (0 when the record has fewer values).
  std::int32_t value(const LoggedRecord& record, std::size_t index) const;
  /// A finding at value `index` of `record` (at its keyword when the value is missing).
  Diagnostic& add(Finding finding, const LoggedRecord& record, std::size_t index,
                  std::string message);
  /// Another place a finding concerns: value `index` of `record`.
  RelatedPlace related(const LoggedRecord& record, std::size_t index, std::string message) const;
  /// The name of the station slot `slot` (as UTF-8).
  std::string station_name(int slot) const;
};

/// "14:03:00".
std::string clock_text(std::int64_t seconds_after_midnight);

void check_times(ScenarioCheck& check);
void check_slowdowns(ScenarioCheck& check);
void check_location_boards(ScenarioCheck& check);

}  // namespace scenario
