#pragma once

#include <string>
#include <vector>

namespace scenario {

/// File names of one scenario, built from the scenario name S and the train code T.
/// The two files that describe the line alone carry no train code.
inline std::string line_source_name(const std::string& s) {
  return s + "_linea.txt";
}
inline std::string train_source_name(const std::string& s, const std::string& t) {
  return s + "_" + t + "-.txt";
}
inline std::string notes_name(const std::string& s, const std::string& t) {
  return s + "_" + t + "_" + "note.txt";
}
inline std::string slowdown_order_name(const std::string& s, const std::string& t) {
  return s + "_" + t + "_" + "rallentamenti.txt";
}
inline std::string train_card_name(const std::string& s, const std::string& t) {
  return s + "_" + t + "_" + "scheda_treno.txt";
}
inline std::string profile_file_name(const std::string& s) {
  return s + "_linea.dat";
}
inline std::string table_file_name(const std::string& s, const std::string& t) {
  return s + "_" + t + ".sim";
}
inline std::string grid_file_name(const std::string& s, const std::string& t) {
  return s + "_" + t + ".dat";
}

/// The binary files' names, as a build with the profile writes them: profile, table, grid.
inline std::vector<std::string> binary_file_names(const std::string& s, const std::string& t) {
  return {profile_file_name(s), table_file_name(s, t), grid_file_name(s, t)};
}

}  // namespace scenario
