// The compile library: bytes in, findings and files out, with the program's own bytes.
#include <gtest/gtest.h>

#include <string>

#include "compile/compile_scenario.h"
#include "driver/compile_step.h"
#include "model/file_names.h"
#include "platform/memory_file_system.h"
#include "writers/writers.h"

namespace scenario {
namespace {

// The same scenario name and train code serve the writers, memorizza_percorso and every request,
// so the file names on both roads agree.
constexpr const char* k_name = "Velmara_Ostrina2";
constexpr const char* k_code = "TX 2761";

/// The program's two sources, as its writers write them.
struct ProgramSources {
  std::string line;
  std::string train;
};

const ProgramSources& program_sources() {
  // The sources are written once per test run into a memory file system and kept; find is
  // dereferenced right after the writers have put both files there.
  static const ProgramSources sources = [] {
    MemoryFileSystem files;
    BuildState state;
    state.scenario_name = k_name;
    state.train_code = k_code;
    // An empty folder puts the files at their bare names, which line_source_name and
    // train_source_name give back.
    dati_linea(state, Workspace{files, ""});
    dati_treno(state, Workspace{files, ""});
    return ProgramSources{*files.find(line_source_name(k_name)),
                          *files.find(train_source_name(k_name, k_code))};
  }();
  return sources;
}

CompileRequest request_for(const std::string& line, const std::string& train) {
  CompileRequest request;
  // The names given here are the ones findings show; they need not match the names the writers
  // use.
  request.line = SourceInput{line, "dir/V_linea.txt"};
  request.train = SourceInput{train, "dir/V_T-.txt"};
  request.scenario_name = k_name;
  request.train_code = k_code;
  return request;
}

/// `text` with its first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  // A missing "from" fails the test but returns the text untouched, so the case still runs on to
  // its checks.
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(CompileScenario, WritesTheProgramsBytesWhereverTheCallerStreamsThem) {
  // The program's road: sources in a folder, the compile step writing beside them.
  MemoryFileSystem program;
  program.add(line_source_name(k_name), program_sources().line);
  program.add(train_source_name(k_name, k_code), program_sources().train);
  BuildState state;
  state.scenario_name = k_name;
  state.train_code = k_code;
  // Builds from the sources in the same memory file system; its output lands beside them, where
  // the loop below finds it by bare name.
  ASSERT_EQ(memorizza_percorso(state, Workspace{program, ""}, 1).build_error, 0);

  const CompileOutcome outcome =
      compile_scenario(request_for(program_sources().line, program_sources().train));
  EXPECT_TRUE(outcome.succeeded());
  EXPECT_TRUE(outcome.diagnostics.empty());
  ASSERT_TRUE(outcome.may_write());
  MemoryFileSystem built;
  // files_in("out") names each file under "out/", which the lookups below add back.
  built.replace_files_with(outcome.files_in("out"));
  ASSERT_EQ(built.files().size(), 3U);
  for (const std::string& name : outcome.file_names()) {
    SCOPED_TRACE(name);
    ASSERT_NE(built.find("out/" + name), nullptr);
    EXPECT_EQ(*built.find("out/" + name), *program.find(name));
  }
}

TEST(CompileScenario, TheOutcomeSaysWhatMayBeWritten) {
  const std::string& line = program_sources().line;
  const std::string& train = program_sources().train;
  // A signal moved onto the first one's cell: error 16, and the reading stops there.
  const std::string occupied =
      replaced(train, "segnale,", "segnale, 7600, 2,4,1,0,0,1,3,1,0,0\r\nsegnale,");
  struct Case {
    const char* what;
    std::string line;
    std::string train;
    CompileOptions options;
    bool compiled;
    bool succeeded;
    bool may_write;
    std::size_t files;
  };
  // After the options come compiled, succeeded, may_write and the file count. With --keep-going an
  // error outcome may still write its three files, and --werror turns the lone warning into a
  // failure. Without a line length no grid is built, so nothing is written even under
  // --keep-going. A character outside the code page stops the run before compiling.
  const Case cases[] = {
      {"clean", line, train, {}, true, true, true, 3},
      {"without the profile", line, train, {.with_profile = false}, true, true, true, 2},
      {"an error code", line, occupied, {}, true, false, false, 0},
      {"an error code under --keep-going",
       line,
       occupied,
       {.keep_going = true},
       true,
       false,
       true,
       3},
      {"a warning under --werror",
       replaced(line, "pendenza,  6000,   0", "pendenza,  6000,   0.5"),
       train,
       {.werror = true},
       true,
       false,
       false,
       0},
      {"no line length: no grid",
       replaced(line, "lunghezza percorso", "lunghezza"),
       train,
       {.keep_going = true},
       true,
       false,
       false,
       0},
      {"a character the code page lacks",
       line,
       replaced(train, "RIMINI MIRAMARE", "RIMINI \xE2\x86\x92"),
       {.keep_going = true},
       false,
       false,
       false,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CompileRequest request = request_for(c.line, c.train);
    request.options = c.options;
    const CompileOutcome outcome = compile_scenario(request);
    EXPECT_EQ(outcome.compiled, c.compiled);
    EXPECT_EQ(outcome.succeeded(), c.succeeded);
    EXPECT_EQ(outcome.may_write(), c.may_write);
    EXPECT_EQ(outcome.files_in("").size(), c.files);
    // In every case, success and an empty list of findings go together.
    EXPECT_EQ(outcome.succeeded(), outcome.diagnostics.empty());
  }
}

TEST(CompileScenario, FindingsNameTheSourcesAsGivenAndShowTheirLines) {
  const CompileOutcome outcome = compile_scenario(request_for(
      replaced(program_sources().line, "pendenza,  6000,   0", "pendenza,  6000,   0.5"),
      program_sources().train));
  // The rounded gradient gives one decimal-number warning and nothing else.
  ASSERT_EQ(outcome.diagnostics.size(), 1U);
  const Diagnostic& d = outcome.diagnostics.front();
  EXPECT_EQ(d.code(), "decimal-number");
  EXPECT_EQ(d.place.source, SourceKind::line_source);
  EXPECT_EQ(outcome.line.name(), "dir/V_linea.txt");
  // The finding's line number fetches its own source line back from the outcome.
  EXPECT_EQ(outcome.line.line(d.place.line), "pendenza,  6000,   0.5");
}

TEST(CompileScenario, SeveritiesChangeWarningsOnlyAndWerrorCountsWhatIsLeft) {
  const std::string rounded =
      replaced(program_sources().line, "pendenza,  6000,   0", "pendenza,  6000,   0.5");
  const std::string occupied = replaced(program_sources().train, "segnale,",
                                        "segnale, 7600, 2,4,1,0,0,1,3,1,0,0\r\nsegnale,");
  struct Case {
    const char* what;
    std::string train;
    std::vector<SeverityOverride> severities;
    bool werror;
    std::vector<Severity> found;
    bool may_write;
  };
  // Every case compiles the rounded line source, so a decimal-number warning is there unless a
  // choice changes it. Of two choices for one finding, the later one wins. Silencing leaves
  // nothing for --werror to count, so writing is allowed. E16 stays an error even when silenced
  // and is listed after the warning.
  const Case cases[] = {
      {"as it is", program_sources().train, {}, false, {Severity::warning}, true},
      {"silenced", program_sources().train, {{Finding::decimal_number, {}}}, true, {}, true},
      {"made an error",
       program_sources().train,
       {{Finding::decimal_number, Severity::error}},
       false,
       {Severity::error},
       false},
      {"the last choice counts",
       program_sources().train,
       {{Finding::decimal_number, Severity::error}, {Finding::decimal_number, {}}},
       false,
       {},
       true},
      {"a build code stays an error",
       occupied,
       {{Finding::e16, {}}},
       false,
       {Severity::warning, Severity::error},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CompileRequest request = request_for(rounded, c.train);
    request.options.severities = c.severities;
    request.options.werror = c.werror;
    const CompileOutcome outcome = compile_scenario(request);
    std::vector<Severity> found;
    for (const Diagnostic& d : outcome.diagnostics) {
      found.push_back(d.severity);
    }
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(outcome.may_write(), c.may_write);
  }
}

}  // namespace
}  // namespace scenario
