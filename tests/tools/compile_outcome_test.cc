// What the compile command tells and writes for sources in UTF-8, under --werror and --json.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/test_support.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

using nlohmann::json;

// Listed in sorted order, as `folder_entries` returns names.
const std::vector<std::string> k_three = {"Small_TX 1.dat", "Small_TX 1.sim", "Small_linea.dat"};

class CompileOutcomeTest : public ::testing::Test {
 protected:
  /// The small sources with the location board's text and the last station's name given.
  void write_sources(const std::string& board_text, const std::string& station_name) {
    std::vector<std::string> line = small_line_source();
    line[21] = "cartello_indicatore,  9750,   " + board_text;
    std::vector<std::string> train = small_train_source();
    train[13] =
        "stazione,   18000,  2,  700,  0, 0, 0,  1,1,0,  4,1,1,   99,  14,30, 0, " + station_name;
    write_bytes(sources_ / k_small_line, crlf_lines(line));
    write_bytes(sources_ / k_small_train, crlf_lines(train));
  }
  std::vector<std::string> args(const std::string& out, std::vector<std::string> extra = {}) {
    std::vector<std::string> all = {"compile",
                                    "--line",
                                    (sources_ / k_small_line).string(),
                                    "--train",
                                    (sources_ / k_small_train).string(),
                                    "--out",
                                    (output_ / out).string()};
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  }
  std::string built(const std::string& out, const std::string& name) const {
    return read_bytes(output_ / out / name);
  }

  TempFolder sources_;
  TempFolder output_;
};

TEST_F(CompileOutcomeTest, Utf8SourcesBuildTheBytesOfTheirWindows1252Twins) {
  // The first build uses single-byte Windows-1252 texts, and the second build the same characters
  // in UTF-8. The outputs must match byte for byte.
  write_sources("Citt\xE0 (Km 2)", "G\xC8NOVA \x80");
  ToolRun run = run_tool(args("cp1252"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  write_sources("Citt\xC3\xA0 (Km 2)", "G\xC3\x88NOVA \xE2\x82\xAC");
  run = run_tool(args("utf8"));
  EXPECT_EQ(run.status, 0) << run.err;
  for (const std::string& name : k_three) {
    EXPECT_EQ(built("utf8", name), built("cp1252", name)) << name;
  }
  // One warning for each file, naming it, and the counts last.
  const std::string line_file = (sources_ / k_small_line).string();
  // "cartello_indicatore,  9750,   " is 30 characters and "Citt" adds 4, so the first non-ASCII
  // byte is column 35.
  EXPECT_NE(run.err.find(line_file + ":22:35: warning: Small_linea.txt is UTF-8"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find(":14:74: warning: Small_TX 1-.txt is UTF-8"), std::string::npos)
      << run.err;
  // Searching back from `size() - 2` skips the final newline and finds the one before it, so the
  // substring is the last line: the counts.
  EXPECT_EQ(run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1),
            "2 warnings and 0 errors\n");

  // Asked to read the bytes as they are, the tool builds the UTF-8 bytes into the table.
  run = run_tool(args("raw", {"--encoding=windows-1252"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(built("raw", "Small_TX 1.sim").find("G\xC3\x88NOVA"), std::string::npos);
}

// A text of a Windows-1252 source quoted in a message reads the same on the terminal and in JSON.
TEST_F(CompileOutcomeTest, MessagesQuoteTheSourceInUtf8InTextAndJson) {
  write_sources("Citta", "GAMMA");
  std::vector<std::string> train = small_train_source();
  train.insert(train.end() - 2, "Citt\xE0x, 5");
  write_bytes(sources_ / k_small_train, crlf_lines(train));
  const std::string quoted = "\"Citt\xC3\xA0x\" stands where a record's keyword is expected";
  ToolRun run = run_tool(args("bin"));
  EXPECT_NE(run.err.find(":21:1: warning: " + quoted), std::string::npos) << run.err;
  run = run_tool(args("bin", {"--json"}));
  const json finding = json::parse(run.out).at("diagnostics").at(0);
  EXPECT_EQ(finding.at("message").get<std::string>().rfind(quoted, 0), 0U) << finding;
  // Columns 1 to 6 cover the six characters of the unknown keyword before its comma.
  EXPECT_EQ(finding.at("range"), json({{"line", 21}, {"column", 1}, {"last_column", 6}}));
}

TEST_F(CompileOutcomeTest, ACharacterWithoutCodeIsAnErrorAndNothingIsBuilt) {
  // The board text holds a character that, as the message below says, Windows-1252 lacks. The
  // 30-character prefix plus "nord " puts it at column 36.
  write_sources("nord \xE2\x86\x92 sud", "GAMMA");
  // Neither option lets a build go ahead past an encoding error.
  for (const char* keep : {"--no-profile", "--keep-going"}) {
    SCOPED_TRACE(keep);
    const ToolRun run = run_tool(args("bin", {keep}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Small_linea.txt:22:36: error: '\xE2\x86\x92' (U+2192) has no code in "
                           "Windows-1252"),
              std::string::npos)
        << run.err;
    // The caret line has 35 spaces, which puts the caret under column 36.
    EXPECT_NE(run.err.find("cartello_indicatore,  9750,   nord \xE2\x86\x92 sud\n"
                           "                                   ^\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(output_ / "bin"));
  }
}

TEST_F(CompileOutcomeTest, WerrorFailsOnAWarningAndWritesNothing) {
  // A single UTF-8 source line is enough to raise one warning.
  write_sources("Citt\xC3\xA0", "GAMMA");
  ToolRun run = run_tool(args("bin", {"--werror"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("--werror turns the warnings into a failure: no binary file written\n"
                         "1 warning and 0 errors\n"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(output_ / "bin"));

  run = run_tool(args("bin", {"--werror", "--json"}));
  EXPECT_EQ(run.status, 1);
  const json report = json::parse(run.out);
  EXPECT_EQ(report.at("werror_failed"), true);
  EXPECT_EQ(report.at("succeeded"), false);
  EXPECT_EQ(report.at("written"), json::array());
  EXPECT_EQ(report.at("diagnostics").size(), 1u);
  EXPECT_EQ(report.at("diagnostics")[0].at("code"), "encoding-utf8");
  EXPECT_EQ(report.at("diagnostics")[0].at("line"), 22);
  EXPECT_FALSE(std::filesystem::exists(output_ / "bin"));

  // With ASCII-only sources there is no warning, so `--werror` lets all three files be written.
  write_sources("Citta", "GAMMA");
  run = run_tool(args("bin", {"--werror"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder_entries(output_ / "bin"), k_three);
}

TEST_F(CompileOutcomeTest, JsonComesOnEveryOutcomeWithTheExitStatus) {
  write_sources("Citta", "GAMMA");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* key;  // a key the object must hold
    json value;
  };
  const Case cases[] = {
      {"success", args("bin", {"--json"}), 0, "build_error", 0},
      {"success: no position without a code", args("bin", {"--json"}), 0, "position", nullptr},
      {"usage error", {"compile", "--json", "--line", "x_linea.txt"}, 2, "error_kind", "usage"},
      {"bad choice", args("bin", {"--json", "--color=pink"}), 2, "exit_status", 2},
      {"missing file",
       {"compile", "--json", "--line", "Gone_linea.txt", "--train", "Gone_X-.txt", "--out",
        (output_ / "gone").string()},
       1,
       "error_kind",
       "failure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolRun run = run_tool(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    const json report = json::parse(run.out);
    // `at()` throws on a missing key, which fails the case rather than skipping it.
    EXPECT_EQ(report.at(c.key), c.value) << report.dump();
    EXPECT_TRUE(report.at("diagnostics").is_array());
  }
}

// A failure around the compile (a folder that cannot be made) comes with what the compile found.
TEST_F(CompileOutcomeTest, AWriteFailureComesWithTheFindingsBeforeIt) {
  write_sources("Citt\xC3\xA0", "GAMMA");  // UTF-8: one warning
  // A file already stands at the output path, so the output folder cannot be made there.
  write_bytes(output_ / "taken", "a file where the folder should be");
  const ToolRun run = run_tool(args("taken", {"--json"}));
  EXPECT_EQ(run.status, 1);
  const json report = json::parse(run.out);
  std::vector<std::string> codes;
  for (const json& d : report.at("diagnostics")) {
    codes.push_back(d.at("code"));
  }
  // The source finding comes first, then the write failure, in the order they happened.
  EXPECT_EQ(codes, (std::vector<std::string>{"encoding-utf8", "write-failed"})) << run.out;
  EXPECT_EQ(report.at("error_kind"), "failure");
  EXPECT_EQ(report.at("written"), json::array());
}

TEST_F(CompileOutcomeTest, NamesAndFilesThatDoNotFitAreToldApart) {
  write_sources("Citta", "GAMMA");
  const std::string name(300, 'A');
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // The longest name built is NAME_linea.dat, which adds 10 bytes to the scenario name, and its
  // temporary adds 25 more. So 300 gives 310 and 335 bytes, 221 gives 231 and 256 (one over 255),
  // and 220 gives 230 and exactly 255.
  const Case cases[] = {
      {"a missing line source is named before its name is compared with the train source's",
       {"compile", "--line", (sources_ / "Other_linea.txt").string(), "--train",
        (sources_ / k_small_train).string(), "--out", (output_ / "bin").string()},
       1,
       "the line source (--line) cannot be read: " + (sources_ / "Other_linea.txt").string() +
           ": cannot open: No such file or directory"},
      {"a name too long for a file name is blamed on the option, not on a scratch file",
       args("bin", {"--scenario", name, "--train-code", "X"}), 2,
       "scenario_tool compile: the scenario name and train code make a file name of 310 bytes, "
       "whose replacement makes names of up to 335 bytes beside it (its temporary file), beyond "
       "the 255 bytes a file name may have; give a shorter --scenario or --train-code\n"},
      {"a name that fits but whose temporary would not is refused as well",
       args("bin", {"--scenario", std::string(221, 'A'), "--train-code", "X"}), 2,
       "scenario_tool compile: the scenario name and train code make a file name of 231 bytes, "
       "whose replacement makes names of up to 256 bytes beside it (its temporary file), beyond "
       "the 255 bytes a file name may have; give a shorter --scenario or --train-code\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolRun run = run_tool(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // No case may create the output folder.
    EXPECT_FALSE(std::filesystem::exists(output_ / "bin"));
  }
  // The longest names that fit are built (NAME_linea.dat of 230 bytes, its temporary of 255).
  const ToolRun run =
      run_tool(args("bin", {"--scenario", std::string(220, 'A'), "--train-code", "TX 1"}));
  EXPECT_EQ(run.status, 0) << run.err;
  // With a 220-byte name every name fits, so all three files are built.
  EXPECT_EQ(folder_entries(output_ / "bin").size(), 3u);
}

}  // namespace
}  // namespace scenario::testing
