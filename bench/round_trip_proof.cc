// The way back proved over many scenarios: for the program's own build, the examples, a few
// hundred generated scenarios at the edges of their ranges and lines of 1,000,000 m, sources ->
// binary -> sources -> binary must give every binary file byte for byte, and the second sources
// must be the first decompile's (a fixed point after one turn). Prints what failed and the time.
//
//   round_trip_proof [--seeds N] [--first S] [--long]     the proof (default: 300 seeds)
//   round_trip_proof --write DIR --count N                 N generated scenarios, one per folder
//   round_trip_proof --write DIR --length L                the benchmarks' line of L m in DIR

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "compile/compile_scenario.h"
#include "edge_scenarios.h"
#include "scenario_generator.h"
#include "scenario_tool/decompile/built_differences.h"
#include "scenario_tool/decompile/decompile.h"
#include "writers/document_content.h"
#include "writers/text_file.h"

namespace {

using namespace scenario;
using namespace scenario::tool;

// Uses the same source file names as write_pair and reads the sources as windows-1252, so the
// written folders and the proof see the same input.
CompileOutcome compile(const std::string& line, const std::string& train, const std::string& name,
                       const std::string& code) {
  CompileRequest request;
  request.line = SourceInput{line, name + "_linea.txt"};
  request.train = SourceInput{train, name + "_" + code + "-.txt"};
  request.scenario_name = name;
  request.train_code = code;
  request.options.encoding = SourceEncoding::windows_1252;
  return compile_scenario(request);
}

/// One turn and a half: what went wrong, or "" when the round trip holds.
std::string prove(const std::string& line, const std::string& train, const std::string& name,
                  const std::string& code) {
  // The sources have to build first. Otherwise the report gives the error code and the position in
  // metres.
  const CompileOutcome first = compile(line, train, name, code);
  if (!first.succeeded()) {
    return "the generated sources do not build: code " + std::to_string(first.result.build_error) +
           " at " + std::to_string(first.result.build_error_position) + " m";
  }
  const std::optional<BuiltFiles> built = built_files(first);
  const Decompiled d = decompile(*built);
  // Lists at most five of the differing places, each with what differs and why.
  if (!d.rebuilt) {
    std::string why =
        "decompile does not rebuild: " + std::to_string(d.differing_places) + " places differ";
    for (std::size_t i = 0; i < d.differences.size() && i < 5; ++i) {
      why += "\n    " + place_text(d.differences[i].place) + ": " + d.differences[i].what + ": " +
             d.differences[i].reason;
    }
    return why;
  }
  const CompileOutcome second = compile(d.texts.line, d.texts.train, name, code);
  const std::optional<BuiltFiles> rebuilt = built_files(second);
  if (!rebuilt || rebuilt->table_bytes != built->table_bytes ||
      rebuilt->grid_bytes != built->grid_bytes || rebuilt->profile_bytes != built->profile_bytes) {
    return "the decompiled sources, compiled apart, do not give the same files";
  }
  const Decompiled again = decompile(*rebuilt);
  if (again.texts.line != d.texts.line || again.texts.train != d.texts.train) {
    return "no fixed point: the second decompile writes other sources";
  }
  return "";
}

// Seconds elapsed since `start`, as a fraction.
double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writes in binary mode, so the CRLF line ends and single-byte characters reach the file
// unchanged. Missing folders are created.
void write_pair(const std::filesystem::path& dir, const std::string& name, const std::string& code,
                const bench::GeneratedSources& s) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / (name + "_linea.txt"), std::ios::binary) << s.line;
  std::ofstream(dir / (name + "_" + code + "-.txt"), std::ios::binary) << s.train;
}

// Seeds run from 1 to `count`. Each folder name is zero-padded to four digits, for example seed 7
// gives "0007", so the folders sort in seed order.
int write_scenarios(const std::filesystem::path& folder, std::uint64_t count) {
  for (std::uint64_t seed = 1; seed <= count; ++seed) {
    const bench::GeneratedSources s = bench::edge_sources(seed);
    char number[16];
    std::snprintf(number, sizeof number, "%04llu", static_cast<unsigned long long>(seed));
    write_pair(folder / number, bench::edge_scenario_name(seed), bench::edge_train_code(seed), s);
  }
  std::cout << "wrote " << count << " scenarios under " << folder.string() << '\n';
  return 0;
}

}  // namespace

// --seeds and --count both set `seeds`. An unknown flag, or a flag missing its value, prints the
// usage and exits with 2.
int main(int argc, char** argv) {
  std::uint64_t seeds = 300;
  std::uint64_t first = 1;
  bool long_lines = false;
  std::string write_to;
  std::int32_t length = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seeds" && i + 1 < argc) {
      seeds = std::stoull(argv[++i]);
    } else if (arg == "--first" && i + 1 < argc) {
      first = std::stoull(argv[++i]);
    } else if (arg == "--long") {
      long_lines = true;
    } else if (arg == "--write" && i + 1 < argc) {
      write_to = argv[++i];
    } else if (arg == "--count" && i + 1 < argc) {
      seeds = std::stoull(argv[++i]);
    } else if (arg == "--length" && i + 1 < argc) {
      length = static_cast<std::int32_t>(std::stol(argv[++i]));
    } else {
      std::cerr << "usage: round_trip_proof [--seeds N] [--first S] [--long] | --write DIR "
                   "--count N | --write DIR --length L\n";
      return 2;
    }
  }
  // --write together with a positive --length takes precedence over --count and writes only the
  // benchmark line, as "Long" with code "L 1".
  if (!write_to.empty() && length > 0) {
    write_pair(write_to, "Long", "L 1", bench::generate_sources(length));
    return 0;
  }
  if (!write_to.empty()) {
    return write_scenarios(write_to, seeds);
  }
  const auto start = std::chrono::steady_clock::now();
  std::size_t failed = 0;
  std::size_t proved = 0;
  // Counts every proof and prints each failure. A proof that passes is printed only when it takes
  // over one second.
  auto check = [&](const std::string& what, const std::string& line, const std::string& train,
                   const std::string& name, const std::string& code) {
    const auto t = std::chrono::steady_clock::now();
    const std::string problem = prove(line, train, name, code);
    ++proved;
    if (!problem.empty()) {
      ++failed;
      std::cout << "FAILED " << what << ": " << problem << '\n';
    } else if (since(t) > 1.0) {
      std::printf("%s: %.2f s\n", what.c_str(), since(t));
    }
  };
  // The program's own build comes first, from the writers' text tables.
  check("the program's build", text_file_bytes(fill_text_table(line_source_lines())),
        text_file_bytes(fill_text_table(train_source_lines())), "Velmara_Ostrina2", "TX 2761");
  // Proves seeds first to first+seeds-1. For example, --first 5 --seeds 3 proves 5, 6 and 7.
  for (std::uint64_t seed = first; seed < first + seeds; ++seed) {
    const bench::GeneratedSources s = bench::edge_sources(seed);
    check("seed " + std::to_string(seed), s.line, s.train, bench::edge_scenario_name(seed),
          bench::edge_train_code(seed));
  }
  // Taken before the long lines, so the summary can show their cost apart.
  const double generated = since(start);
  if (long_lines) {
    const bench::GeneratedSources s = bench::edge_sources(1'000'001, 1'000'000);
    check("edge line of 1,000,000 m", s.line, s.train, "EdgeLong", "E 1000");
    const bench::GeneratedSources g = bench::generate_sources(1'000'000);
    check("benchmark line of 1,000,000 m", g.line, g.train, "Long", "L 1");
  }
  std::printf(
      "%zu round trips, %zu failed; %.1f s (%.1f s for the program's build and %llu "
      "generated scenarios)\n",
      proved, failed, since(start), generated, static_cast<unsigned long long>(seeds));
  // Exits with 1 if any proof failed.
  return failed == 0 ? 0 : 1;
}
