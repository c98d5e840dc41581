// Costs of the writers and of the compile step, at the program's line length and at the
// longest line the sources allow.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "driver/build_driver.h"
#include "driver/compile_step.h"
#include "model/file_names.h"
#include "platform/posix_file_system.h"
#include "scenario_generator.h"
#include "writers/writers.h"

namespace {

using namespace scenario;

// Makes a fresh, uniquely named folder under the system temporary directory for one benchmark.
// mkdtemp rewrites the trailing XXXXXX in place, which is why the name is a mutable string.
// Without a folder nothing can run, so a failure aborts.
std::filesystem::path make_folder() {
  std::string name = (std::filesystem::temp_directory_path() / "scenario-bench-XXXXXX").string();
  if (::mkdtemp(name.data()) == nullptr) {
    std::abort();
  }
  return name;
}

BuildState program_identity() {
  BuildState state;
  state.scenario_name = k_scenario_name;
  state.train_code = k_train_code;
  return state;
}

void BM_Writers(benchmark::State& bench) {
  const auto folder = make_folder();
  const Workspace workspace{real_file_system(), folder};
  const BuildState state = program_identity();
  // Every iteration runs the five writers in the same order into the same folder, so each pass
  // overwrites the files of the one before.
  for (auto _ : bench) {
    dati_linea(state, workspace);
    dati_treno(state, workspace);
    dati_note(state, workspace);
    dati_rallentamenti(state, workspace);
    dati_scheda(state, workspace);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Writers)->Unit(benchmark::kMillisecond);

/// The whole build of the program's own scenario: writers and compile step.
void BM_ProgramBuild(benchmark::State& bench) {
  const auto folder = make_folder();
  const Workspace workspace{real_file_system(), folder};
  for (auto _ : bench) {
    // A fresh state per iteration keeps one build's results from leaking into the next.
    BuildState state;
    if (form_load(state, workspace) != 0) {
      bench.SkipWithError("the program's build failed");
      break;
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ProgramBuild)->Unit(benchmark::kMillisecond);

/// The compile step on generated sources of the given length, which must build without a code.
void BM_CompileGenerated(benchmark::State& bench) {
  const auto length = static_cast<std::int32_t>(bench.range(0));
  const auto folder = make_folder();
  const Workspace workspace{real_file_system(), folder};
  // Generated once, outside the loop, so generation never enters the timing.
  const auto sources = bench::generate_sources(length);
  for (auto _ : bench) {
    // The compile step deletes its sources, so each iteration writes them back with the clock
    // paused.
    bench.PauseTiming();
    BuildState state;
    state.scenario_name = "Bench";
    state.train_code = "B 1";
    real_file_system().replace_file(folder / line_source_name(state.scenario_name), sources.line);
    real_file_system().replace_file(
        folder / train_source_name(state.scenario_name, state.train_code), sources.train);
    bench.ResumeTiming();
    // Only this call is timed.
    const CompileResult result = memorizza_percorso(state, workspace, 1);
    // A run counts only with no build error and exactly three written files.
    if (result.build_error != 0 || result.written.size() != 3) {
      bench.SkipWithError(
          ("generated build ended with code " + std::to_string(result.build_error)).c_str());
      break;
    }
  }
  // The line length is the N against which the library fits the linear complexity over the four
  // lengths.
  bench.SetComplexityN(bench.range(0));
  std::filesystem::remove_all(folder);
}
// The lengths range from about half of 241,000 m, the program's own line length, up to 1,000,000
// m.
BENCHMARK(BM_CompileGenerated)
    ->Arg(125000)
    ->Arg(241000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
