#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compile/compile_scenario.h"
#include "model/diagnostic.h"
#include "scenario_tool/decompile/recovered_sources.h"
#include "scenario_tool/decompile/source_text.h"

namespace scenario::tool {

/// A built scenario's files as bytes, and what they decode to (the plan only with a profile).
struct BuiltFiles {
  std::string table_bytes;
  std::string grid_bytes;
  std::optional<std::string> profile_bytes;
  ScenarioTable table{};
  TrackGrid grid;
  std::optional<DecodedPlan> plan;
};

/// Decodes the files' bytes and checks them against each other. Throws DecodeError.
BuiltFiles built_files(std::string table_bytes, std::string grid_bytes,
                       std::optional<std::string> profile_bytes);

/// The files a compile built, as a built scenario (nothing when it may not write them).
std::optional<BuiltFiles> built_files(const CompileOutcome& outcome);

/// A place where the files the sources build differ from the files read.
struct Difference {
  BuiltPlace place;
  std::string what;    // "kind 4 -> 0, value_a 60 -> 0" (read -> rebuilt)
  std::string reason;  // what the sources cannot express there
};

/// What decompile wrote and what compiling it again gave.
struct Decompiled {
  RecoveredSources sources;
  SourceTexts texts;  // as written, notes included
  /// The sources' texts also read as UTF-8: they must be compiled with --encoding=windows-1252.
  bool needs_windows_1252 = false;
  /// Compiled again in memory, the sources give every file byte for byte.
  bool rebuilt = false;
  std::vector<BinaryKind> differing_files;
  std::vector<Difference> differences;  // the first `k_max_differences`
  std::size_t differing_places = 0;     // all of them
  Diagnostics rebuild_errors;           // errors the compile of the sources found
  std::size_t markers_left_out = 0;     // speed markers the automatic pass places again
  std::size_t rebuilds = 0;             // compiles it took
};

/// The most differences a decompile names one by one.
inline constexpr std::size_t k_max_differences = 200;

/// Reads the scenario back as its two sources and proves them: compiles them in memory and
/// compares the files byte for byte. Deciding which speed markers of 180 km/h are marker points
/// takes a few compiles (each one whose automatic pass places a marker elsewhere than the files
/// hold names the markers that must be written). Where the files differ, the sources carry notes
/// at their top that say where and why.
Decompiled decompile(const BuiltFiles& built);

}  // namespace scenario::tool
