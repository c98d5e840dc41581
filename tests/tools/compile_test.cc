/*
 * End-to-end tests of the compile command through `run_tool`. The fixture writes the two small
 * sources into one temporary folder and builds into another. Each test reshapes the sources or the
 * options, then checks the exit status, the messages on standard error, the JSON report, and which
 * files the output folder ends up holding. The fault test also drives `real_file_system()`: it
 * fails its file operations one at a time and checks that the output set is never left half
 * replaced.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

#include "support/test_support.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

using nlohmann::json;

/// An author's folder with the two small sources, and an output folder.
class CompileTest : public ::testing::Test {
 protected:
  // Every test starts from the unmodified sources and overwrites them through `write_sources` when
  // it needs other records.
  void SetUp() override { write_sources(small_line_source(), small_train_source()); }
  void write_sources(const std::vector<std::string>& line, const std::vector<std::string>& train) {
    write_bytes(line_path(), crlf_lines(line));
    write_bytes(train_path(), crlf_lines(train));
  }
  std::filesystem::path line_path() const { return sources_ / k_small_line; }
  std::filesystem::path train_path() const { return sources_ / k_small_train; }
  std::filesystem::path out() const { return output_ / "bin"; }

  // The extra options come after the required ones, so a test can add flags without repeating the
  // paths.
  std::vector<std::string> compile_args(std::vector<std::string> extra = {}) const {
    std::vector<std::string> args = {
        "compile", "--line",      line_path().string(), "--train", train_path().string(),
        "--out",   out().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  /// The train source with one more record before "[fine]".
  static std::vector<std::string> train_with(const std::string& record) {
    std::vector<std::string> lines = small_train_source();
    lines.insert(lines.end() - 2, record);
    return lines;
  }

  TempFolder sources_;
  TempFolder output_;
};

// In sorted order, so it compares directly with `folder_entries`.
const std::vector<std::string> k_all_three = {"Small_TX 1.dat", "Small_TX 1.sim",
                                              "Small_linea.dat"};

TEST_F(CompileTest, ABuildWithoutErrorWritesTheThreeFilesAndLeavesTheSourcesAlone) {
  const std::string line_before = read_bytes(line_path());
  const std::string train_before = read_bytes(train_path());
  const ToolRun run = run_tool(compile_args());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder_entries(out()), k_all_three);
  // Names taken from the file names; sources untouched; no scratch copy left beside them.
  EXPECT_EQ(read_bytes(line_path()), line_before);
  EXPECT_EQ(read_bytes(train_path()), train_before);
  // The train name sorts first because 'T' comes before 'l' in byte order, which is why it leads
  // this list.
  EXPECT_EQ(folder_entries(sources_.path()),
            (std::vector<std::string>{k_small_train, k_small_line}));
  // The private scratch folder is gone.
  const std::string scratch = "scenario_tool-" + std::to_string(::getpid()) + "-";
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
    // `rfind(prefix, 0) == 0` means the name starts with the prefix, which must not happen.
    EXPECT_NE(entry.path().filename().string().rfind(scratch, 0), 0u) << entry.path();
  }
  // The same build again gives the same bytes.
  const std::string grid = read_bytes(out() / "Small_TX 1.dat");
  ASSERT_EQ(run_tool(compile_args()).status, 0);
  // A second build must give identical grid bytes.
  EXPECT_EQ(read_bytes(out() / "Small_TX 1.dat"), grid);
}

TEST_F(CompileTest, NoProfileAndGivenNamesChangeTheFilesWritten) {
  const ToolRun run = run_tool(
      compile_args({"--no-profile", "--scenario", "Other", "--train-code", "ZZ 9", "--json"}));
  ASSERT_EQ(run.status, 0) << run.err;
  const json report = json::parse(run.out);
  // The report lists files in writing order (table then grid), while the folder listing is sorted.
  // `--no-profile` leaves out the `_linea.dat` file.
  EXPECT_EQ(report.at("written"), json({"Other_ZZ 9.sim", "Other_ZZ 9.dat"}));
  EXPECT_EQ(folder_entries(out()), (std::vector<std::string>{"Other_ZZ 9.dat", "Other_ZZ 9.sim"}));
}

TEST_F(CompileTest, AReaderErrorWritesNothingUnlessKeepGoing) {
  // A signal on the slowdown's start cell (14950 m: cell 300), after the slowdown's record.
  write_sources(small_line_source(), train_with("segnale,  14950,  2, 4, 1,  0, 0,  1,  3,1,0, 0"));
  // The error at the position field, and a note at the record that holds the cell.
  const std::string expected =
      train_path().string() +
      ":21:11: error: signal on an occupied cell at 14950 m; cell 300 already holds a slowdown "
      "start [E16]\nsegnale,  14950,  2, 4, 1,  0, 0,  1,  3,1,0, 0\n          ^~~~~\n" +
      train_path().string() +
      ":16:1: note: cell 300 already holds this record's slowdown start\n"
      "rallentamento,  14950,    60,  200, 0,  1,  60\n^~~~~~~~~~~~~\n";
  const std::string counts = "0 warnings and 1 error; the reading stopped at line 21 of " +
                             train_path().string() + ": nothing was found after it\n";

  ToolRun run = run_tool(compile_args());
  EXPECT_EQ(run.status, 1);
  // Without `--keep-going`, nothing is written, and a hint line comes before the counts.
  EXPECT_EQ(run.err,
            expected + "no binary file written (--keep-going writes them anyway)\n" + counts);
  EXPECT_FALSE(std::filesystem::exists(out() / "Small_TX 1.dat"));

  run = run_tool(compile_args({"--keep-going"}));
  EXPECT_EQ(run.status, 1) << "a build with an error code never succeeds";
  EXPECT_NE(run.err.find(expected + "written anyway: Small_linea.dat"), std::string::npos)
      << run.err;
  EXPECT_EQ(folder_entries(out()), k_all_three);

  run = run_tool(compile_args({"--keep-going", "--json", "--no-profile"}));
  EXPECT_EQ(run.status, 1);
  const json report = json::parse(run.out);
  // The JSON code 16 matches the [E16] tag in the text, and the position is the signal's 14950 m.
  EXPECT_EQ(report.at("build_error"), 16);
  EXPECT_EQ(report.at("position"), 14950);
  EXPECT_EQ(report.at("stamp_error"), 0);
  // With `--no-profile`, only the table and the grid are written, even when `--keep-going` is
  // given.
  EXPECT_EQ(report.at("written"), json({"Small_TX 1.sim", "Small_TX 1.dat"}));
  EXPECT_EQ(report.at("line"), 21);
  EXPECT_EQ(report.at("meaning"), "signal on an occupied cell");
}

// After an error code the reading stops, but the rest is checked: each later finding says so.
TEST_F(CompileTest, FindingsAfterTheStopAreToldWithANote) {
  std::vector<std::string> train = train_with("segnale,  14950,  2, 4, 1,  0, 0,  1,  3,1,0, 0");
  train.insert(train.end() - 2, "aderenza, 19000, 300");
  write_sources(small_line_source(), train);
  const std::string file = train_path().string();
  ToolRun run = run_tool(compile_args());
  EXPECT_EQ(run.status, 1);
  // "aderenza, 19000, " is 17 characters, so the value starts at column 18.
  EXPECT_NE(run.err.find(file +
                         ":22:18: warning: aderenza: adhesion 300 is outside 0 to 255; "
                         "cells keep its low 8 bits, 44 [adhesion-range]\n"
                         "aderenza, 19000, 300\n"
                         "                 ^~~\n"
                         "note: not built: the reading stopped at " +
                         file + ":21\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("1 warning and 1 error; the reading stopped at line 21 of " + file +
                         ": 1 finding after it was checked but not built\n"),
            std::string::npos)
      << run.err;

  run = run_tool(compile_args({"--json"}));
  const json diagnostics = json::parse(run.out).at("diagnostics");
  // Only the stopping error and the one checked-but-not-built finding, in that order.
  ASSERT_EQ(diagnostics.size(), 2U);
  EXPECT_EQ(diagnostics[0].at("code"), "E16");
  EXPECT_EQ(diagnostics[0].at("after_stop"), false);
  EXPECT_EQ(diagnostics[1].at("code"), "adhesion-range");
  EXPECT_EQ(diagnostics[1].at("after_stop"), true);
  EXPECT_EQ(diagnostics[1].at("note"), "not built: the reading stopped at " + file + ":21");
}

TEST_F(CompileTest, ErrorsNameTheirPlaceAndWhatOccupiesTheCell) {
  struct Case {
    const char* what;
    std::vector<std::string> line;
    std::vector<std::string> train;
    const char* message;  // after the file name
  };
  std::vector<std::string> board_on_board = small_line_source();
  board_on_board.insert(board_on_board.end() - 1, "cartello_indicatore,  2950,   (Km 1+000)");
  std::vector<std::string> no_length = small_line_source();
  no_length.erase(no_length.begin() + 1);
  const Case cases[] = {
      {"location board on a speed-indicator board", board_on_board, small_train_source(),
       "Small_linea.txt:23:23: error: location board on an occupied cell at 2950 m; cell 60 "
       "already holds a speed-indicator board [E6]\ncartello_indicatore,  2950,   (Km 1+000)\n"
       "                      ^~~~\n"},
      {"what occupies the cell is a note at its record", board_on_board, small_train_source(),
       "Small_linea.txt:20:1: note: cell 60 already holds this record's speed-indicator board\n"
       "indicatori_vmax,  2950,  140,  160,  170,  0,  140,  160,  170,  0\n^~~~~~~~~~~~~~~\n"},
      {"marker point on a station marker", small_line_source(),
       train_with("abbattimento,  450,  100"),
       "Small_TX 1-.txt:21:16: error: marker point on an occupied cell at 450 m; cell 9 already "
       "holds a station marker [E7]"},
      {"station off the raster", small_line_source(),
       train_with("stazione,   19025,  2,  700,  0, 0, 0,  1,1,0,  4,1,1,   99,  14,30, 0, D"),
       "Small_TX 1-.txt:21:13: error: stazione: position 19025 m is not a multiple of 50 [E8]"},
      {"number that is not one", small_line_source(), train_with("sabbia,  lots"),
       "Small_TX 1-.txt:21:10: error: \"lots\" is not a number [E25]"},
  };
  // Each case rewrites both sources, so the cases do not depend on each other.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_sources(c.line, c.train);
    const ToolRun run = run_tool(compile_args());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST_F(CompileTest, NoGridMeansNoFileAndSaysSo) {
  std::vector<std::string> line = small_line_source();
  // Removing the first line removes the "[generale]" header.
  line.erase(line.begin());  // no "[generale]": code 102 before any length
  write_sources(line, small_train_source());
  for (const char* keep : {"", "--keep-going"}) {
    SCOPED_TRACE(keep);
    std::vector<std::string> extra = {"--json"};
    // The empty string stands for the run without an extra option.
    if (*keep != '\0') {
      extra.push_back(keep);
    }
    const ToolRun run = run_tool(compile_args(extra));
    EXPECT_EQ(run.status, 1);
    const json report = json::parse(run.out);
    EXPECT_EQ(report.at("build_error"), 102);
    // With no grid, even `--keep-going` writes nothing, and the report says why.
    EXPECT_EQ(report.at("grid_missing"), true);
    EXPECT_EQ(report.at("written"), json::array());
    EXPECT_FALSE(std::filesystem::exists(out() / "Small_TX 1.dat"));
  }
  const ToolRun run = run_tool(compile_args({"--keep-going"}));
  EXPECT_NE(run.err.find("no grid exists (the reader stopped before the line length)"),
            std::string::npos)
      << run.err;
}

TEST_F(CompileTest, AnItemInCellOneFailsTheStampAndWritesNothing) {
  // A marker point at 50 m falls in cell 1, since the range 26 to 74 m maps there.
  write_sources(small_line_source(), train_with("abbattimento,  50,  100"));
  for (const char* keep : {"", "--keep-going"}) {
    SCOPED_TRACE(keep);
    std::vector<std::string> extra;
    if (*keep != '\0') {
      extra.push_back(keep);
    }
    ToolRun run = run_tool(compile_args(extra));
    EXPECT_EQ(run.status, 1);
    // Blamed on the record whose item holds cell 1, with what to change.
    EXPECT_NE(run.err.find(train_path().string() +
                           ":21:1: error: the speed marker of this record lands in cell 1 (signals "
                           "and boards at 0 to 24 m, marker points at 26 to 74 m) and leaves "
                           "value_a = 100 where the format marker is stamped, so the stamp fails "
                           "(\" Errore n. 1250\") and nothing is written; move the item to 75 m "
                           "or further [E1250]\nabbattimento,  50,  100\n^~~~~~~~~~~~\n"),
              std::string::npos)
        << run.err;
    extra.push_back("--json");
    run = run_tool(compile_args(extra));
    const json report = json::parse(run.out);
    EXPECT_EQ(report.at("stamp_error"), 1250);
    // The reading found no error code. The failure comes only from the stamp, which is why nothing
    // is written.
    EXPECT_EQ(report.at("build_error"), 0);
    EXPECT_EQ(report.at("written"), json::array());
    EXPECT_EQ(report.at("stamp_message"), " Errore n. 1250");
    EXPECT_FALSE(std::filesystem::exists(out() / "Small_TX 1.sim"));
  }
}

TEST_F(CompileTest, NamesThatCannotBeTakenFromTheFilesAreAskedFor) {
  // This name does not follow NAME_linea.txt, so the scenario name must be given.
  write_bytes(sources_ / "line.txt", crlf_lines(small_line_source()));
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"compile", "--line", (sources_ / "line.txt").string(), "--train", train_path().string(),
        "--out", out().string()},
       "cannot take the scenario name from 'line.txt' (expected NAME_linea.txt); give "
       "--scenario NAME"},
      {{"compile", "--line", line_path().string(), "--train", train_path().string(), "--out",
        out().string(), "--scenario", "Else"},
       "cannot take the train code from 'Small_TX 1-.txt' (expected Else_CODE-.txt); give "
       "--train-code CODE"},
      {{"compile", "--line", line_path().string(), "--train", train_path().string()},
       "--out is required"},
      {{"compile", "--line", line_path().string(), "--train", train_path().string(), "--out",
        out().string(), "--scenario", "a/b", "--train-code", "X"},
       "must not be empty or hold '/'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ToolRun run = run_tool(c.args);
    // Every case is a usage error, which exits with 2.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // None of these runs may create the output folder.
  EXPECT_FALSE(std::filesystem::exists(out()));
}

TEST_F(CompileTest, AMissingSourceIsNamed) {
  std::filesystem::remove(train_path());
  const ToolRun run = run_tool(compile_args());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(train_path().string() + ": cannot open"), std::string::npos) << run.err;
}

// A fault at any file operation of `compile --out` (a full disk, say) leaves the output folder
// with the whole earlier set or the whole new one, and the message says that nothing was
// replaced. Without the profile the set is the table and the grid, and an earlier profile stays.
TEST_F(CompileTest, AFaultAnywhereLeavesTheWholeEarlierSetOrTheWholeNewOne) {
  // Runs once with the profile and once with `--no-profile`.
  for (const bool with_profile : {true, false}) {
    SCOPED_TRACE(with_profile ? "with the profile" : "--no-profile");
    const std::vector<std::string> args = compile_args(
        with_profile ? std::vector<std::string>{} : std::vector<std::string>{"--no-profile"});
    auto put_earlier = [&] {
      std::filesystem::remove_all(out());
      std::filesystem::create_directories(out());
      for (const std::string& name : k_all_three) {
        write_bytes(out() / name, "earlier " + name);
      }
    };
    put_earlier();
    PosixFileSystem& files = real_file_system();
    // A run with 0 is asserted to succeed. The count read from `operations()` after it bounds the
    // loop below, which fails operations 1 to that count one at a time.
    files.fail_operation(0);
    ASSERT_EQ(run_tool(args).status, 0);
    const std::int64_t operations = files.operations();
    std::map<std::string, std::string> fresh;
    for (const std::string& name : k_all_three) {
      // With `--no-profile` the profile is not rewritten, so its "fresh" bytes are still the
      // earlier text.
      fresh[name] = read_bytes(out() / name);
    }
    bool said_nothing_replaced = false;
    for (std::int64_t n = 1; n <= operations; ++n) {
      SCOPED_TRACE("failing operation " + std::to_string(n));
      put_earlier();
      files.fail_operation(n);
      const ToolRun run = run_tool(args);
      // Failing is turned off right after the run, so later runs start without a pending failure.
      files.fail_operation(0);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(folder_entries(out()), k_all_three);
      std::size_t replaced = 0;
      for (const std::string& name : k_all_three) {
        const std::string bytes = read_bytes(out() / name);
        // A file counts as replaced only when it holds the new bytes and those differ from its
        // earlier text. That keeps the profile left alone by `--no-profile` from counting.
        replaced += bytes == fresh[name] && bytes != "earlier " + name ? 1U : 0U;
      }
      EXPECT_TRUE(replaced == 0) << replaced << " files replaced after a failure: " << run.err;
      // At least one failing operation must yield the nothing-replaced message. Its wording
      // depends on whether the profile is in the set.
      said_nothing_replaced |=
          run.err.find(with_profile ? "; nothing was replaced: the earlier profile, table and "
                                      "grid files stay as they were [write-failed]\n"
                                    : "; nothing was replaced: the earlier table and grid files "
                                      "stay as they were, and so does an earlier profile file") !=
          std::string::npos;
    }
    EXPECT_TRUE(said_nothing_replaced);
  }
}

// The file names keep a name as given; the table holds it in Windows-1252. A character the code
// page lacks is refused before anything is written.
TEST_F(CompileTest, NamesBeyondAsciiGoIntoTheTableInWindows1252) {
  ToolRun run = run_tool(compile_args({"--scenario", "Citt\xC3\xA0", "--train-code", "R 1"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder_entries(out()),
            (std::vector<std::string>{"Citt\xC3\xA0_R 1.dat", "Citt\xC3\xA0_R 1.sim",
                                      "Citt\xC3\xA0_linea.dat"}));
  const std::string table = read_bytes(out() / "Citt\xC3\xA0_R 1.sim");
  // The explicit length 7 is needed because the searched bytes hold a NUL: "\x05\x00" followed by
  // the five Windows-1252 bytes of the name.
  EXPECT_NE(table.find(std::string("\x05\x00"
                                   "Citt\xE0",
                                   7)),
            std::string::npos);
  // The UTF-8 spelling of the name must not appear in the table.
  EXPECT_EQ(table.find("Citt\xC3\xA0"), std::string::npos);

  std::filesystem::remove_all(out());
  // The train code holds a character that, per the message below, Windows-1252 lacks.
  run = run_tool(compile_args({"--scenario", "Citt\xC3\xA0", "--train-code", "\xCE\xA9 1"}));
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("the train code holds the character U+03A9, which Windows-1252 (the "
                         "code page of the scenario table) lacks; give --train-code with "
                         "characters it has"),
            std::string::npos)
      << run.err;
  // The name is refused before the output folder is even created.
  EXPECT_FALSE(std::filesystem::exists(out()));
}

}  // namespace
}  // namespace scenario::testing
