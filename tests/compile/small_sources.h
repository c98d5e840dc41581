#pragma once

// A small line (20 km) and train that build without a finding, for tests that add records to
// them.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace scenario::testing {

/// A small line (20 km) and train that build without a finding; records are added to them.
inline std::vector<std::string> line_source() {
  return {"[generale]",
          "lunghezza percorso, 20000",
          "progressiva chilometrica uno, 0, 111000, 0",
          "progressiva chilometrica due, 0, 0, 0",
          "progressiva chilometrica tre, 0, 0, 0",
          "sfondo uno, 1",
          "sfondo due, 0",
          "sfondo tre, 0",
          "ripetizione segnali 4 codici, 0, 19000",
          "[curve]",
          "curvad4, 2000, 1000",
          "curvas3, 6000, 1500",
          "[pendenze]",
          "pendenza, 0, 0",
          "pendenza, 5000, 6",
          "pendenza, 12000, -8",
          "[montagne]",
          "montagna, 8000, 9000, 11",
          "[cartelli]",
          "indicatori_vmax, 2950, 140, 160, 170, 0, 140, 160, 170, 0",
          "cartello_indicatore, 9750, (Km 120+750)",
          "[fine]"};
}

inline std::vector<std::string> train_source() {
  return {"[generale]",
          "percentuale massa frenata, 135",
          "numero vetture, 12",
          "sabbia, 60",
          "orologio, 14 2 45",
          "[aderenze]",
          "aderenza, 0, 100",
          "[vel_limite]",
          "velocita, 0, 115",
          "velocita, 4000, 150",
          "[stazioni]",
          "stazione, 0, 8, 500, 0, 0, 0, 1, 1, 0, 4, 1, 1, 99, 14, 3, 0, ALFA",
          "stazione, 10000, 2, 700, 0, 0, 0, 1, 1, 0, 4, 1, 1, 99, 14, 15, 0, BETA",
          "stazione, 18000, 2, 700, 0, 0, 0, 1, 1, 0, 4, 1, 1, 99, 14, 30, 0, GAMMA",
          "[rallentamenti]",
          "rallentamento, 14950, 60, 200, 0, 1, 60",
          "[segnali]",
          "segnale, 3000, 2, 4, 1, 0, 0, 1, 3, 1, 0, 0",
          "segnale, 7600, 2, 4, 1, 0, 0, 1, 3, 1, 0, 0",
          "segnale, 17000, 2, 4, 1, 0, 0, 1, 3, 1, 0, 0",
          "[fine]",
          "riferimento fine del file"};
}

/// Inserts `records` before the line `before` and returns the line of the last one (1-based).
inline std::int32_t insert(std::vector<std::string>& lines, const std::string& before,
                           const std::vector<std::string>& records) {
  const auto at = std::find(lines.begin(), lines.end(), before);
  EXPECT_NE(at, lines.end()) << before;
  const auto index = at - lines.begin();
  lines.insert(at, records.begin(), records.end());
  return static_cast<std::int32_t>(index + static_cast<std::ptrdiff_t>(records.size()));
}

}  // namespace scenario::testing
