// The compile library's call against the compile step alone, on the same sources in memory: what
// the author's tool adds to the build (reading the encoding, the sources as findings show them,
// gathering the findings, the checks of the scenario as a whole). Both stream the built files into
// a sink that only counts their bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "compile/compile_scenario.h"
#include "driver/build_driver.h"
#include "driver/compile_step.h"
#include "model/file_names.h"
#include "output/binary_files.h"
#include "platform/memory_file_system.h"
#include "scenario_generator.h"
#include "writers/writers.h"

namespace {

using namespace scenario;

/// Counts what is written and keeps nothing, so that both sides pay the same for their files.
class CountingOutput final : public ByteOutput {
 public:
  void write(std::string_view bytes) override { count_ += bytes.size(); }
  void write_at(std::uint64_t, std::string_view bytes) override { count_ += bytes.size(); }
  std::uint64_t count() const { return count_; }

 private:
  std::uint64_t count_ = 0;
};

struct Sources {
  std::string name;
  std::string code;
  std::string line;
  std::string train;
};

/// The program's own sources (length 0), or generated ones of `length` metres.
Sources sources_of(std::int64_t length) {
  if (length == 0) {
    MemoryFileSystem files;
    BuildState state;
    state.scenario_name = k_scenario_name;
    state.train_code = k_train_code;
    dati_linea(state, Workspace{files, ""});
    dati_treno(state, Workspace{files, ""});
    return {k_scenario_name, k_train_code, *files.find(line_source_name(k_scenario_name)),
            *files.find(train_source_name(k_scenario_name, k_train_code))};
  }
  const auto generated = bench::generate_sources(static_cast<std::int32_t>(length));
  return {"Bench", "B 1", generated.line, generated.train};
}

/// The compile step as the program runs it, its sources in memory, its files counted.
void BM_CompileStep(benchmark::State& bench) {
  const Sources sources = sources_of(bench.range(0));
  std::uint64_t bytes = 0;
  for (auto _ : bench) {
    MemoryFileSystem folder;
    folder.add(line_source_name(sources.name), sources.line);
    folder.add(train_source_name(sources.name, sources.code), sources.train);
    BuildState state;
    state.scenario_name = sources.name;
    state.train_code = sources.code;
    CountingOutput out;
    const CompileResult result = memorizza_percorso(
        state, Workspace{folder, ""},
        [&out](const BuildState& built) {
          for (const BinaryFile& file : binary_files_of(built)) {
            file.write(out);
          }
          return std::vector<std::string>{};
        },
        1);
    if (result.build_error != 0) {
      bench.SkipWithError("the build ended with an error code");
      break;
    }
    bytes = out.count();
  }
  bench.counters["bytes"] = static_cast<double>(bytes);
}

/// The compile library's call on the same sources, its files counted.
void BM_CompileLibrary(benchmark::State& bench) {
  const Sources sources = sources_of(bench.range(0));
  std::uint64_t bytes = 0;
  for (auto _ : bench) {
    CompileRequest request;
    request.line = SourceInput{sources.line, "line"};
    request.train = SourceInput{sources.train, "train"};
    request.scenario_name = sources.name;
    request.train_code = sources.code;
    const CompileOutcome outcome = compile_scenario(request);
    if (!outcome.may_write()) {
      bench.SkipWithError("the build did not succeed");
      break;
    }
    CountingOutput out;
    for (const FileToReplace& file : outcome.files_in("")) {
      file.produce(out);
    }
    bytes = out.count();
  }
  bench.counters["bytes"] = static_cast<double>(bytes);
}

// 0 stands for the program's own sources (241,000 m).
BENCHMARK(BM_CompileStep)->Arg(0)->Arg(241000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileLibrary)->Arg(0)->Arg(241000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
