/*
 * Runs the built scenario_tool binary as a separate shell process and checks what it gives back:
 * exit statuses and help texts, a compile, dump and plot round on a small two-source scenario, a
 * failed write under a file size limit, and when colour escapes appear. run_process builds one
 * shell command. It changes into a temporary folder, runs an optional prefix, then runs the tool
 * with every argument quoted. Standard output and error go to two files, which it reads back and
 * deletes. Each test writes its sources into a fresh TempFolder before calling it.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "support/test_support.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

// Makes one shell word. The text is wrapped in single quotes, and each quote inside becomes '\''
// (close, escaped quote, reopen), so it's becomes 'it'\''s'. Spaces, as in "Small_TX 1.dat", stay
// inside one argument.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

/// Runs the real `scenario_tool` program in `folder` with `args`, after the shell commands
/// `before` (such as a limit); its output lands in files there.
ToolRun run_process(const TempFolder& folder, const std::vector<std::string>& args,
                    const std::string& before = "") {
  // The prefix goes right after the cd, so a prefix ending in "&&", such as a ulimit, holds in the
  // same shell that starts the tool. With no prefix the extra space does no harm.
  std::string command =
      "cd " + quoted(folder.path().string()) + " && " + before + " " + SCENARIO_TOOL_PATH;
  for (const std::string& arg : args) {
    command += " " + quoted(arg);
  }
  // These relative names land in the temporary folder because of the cd that opens the command.
  command += " >stdout.txt 2>stderr.txt";
  const int status = std::system(command.c_str());
  ToolRun run;
  // std::system returns a wait status. A tool killed by a signal gives -1 here, so an expected 1
  // can tell a reported failure from a death by signal.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = read_bytes(folder / "stdout.txt");
  run.err = read_bytes(folder / "stderr.txt");
  // Deleting the captured files keeps them out of later folder_entries checks and out of the next
  // run in the same folder.
  std::filesystem::remove(folder / "stdout.txt");
  std::filesystem::remove(folder / "stderr.txt");
  return run;
}

TEST(ToolProcessTest, HelpExplainsTheUse) {
  TempFolder folder;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* text;
  };
  // Help and version give status 0 and usage errors give 2. The expected text is searched in
  // standard output and error joined, so a case passes whichever stream the tool writes to.
  const Case cases[] = {
      {{"--help"}, 0, "compile                     compile a line source and a train source"},
      {{"-h"}, 0, "Exit status: 0 success (warnings allowed); 1 the build recorded"},
      {{"compile", "--help"}, 0, "--keep-going                write the binary files even when"},
      {{"compile", "-h"}, 0, "Usage: scenario_tool compile [OPTIONS]"},
      {{"help", "compile"}, 0, "--line FILE REQUIRED"},
      {{"dump", "-h"}, 0, "--csv                       one row per cell, slot or metre"},
      {{"dump", "--help"}, 0, "scenario_tool dump --csv FILE > rows.csv"},
      {{"plot", "--help"}, 0, "--out FILE.svg REQUIRED"},
      {{"--version"}, 0, "scenario_tool " SCENARIO_VERSION "\n"},
      {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
      {{"help", "frobnicate"}, 2, "unknown command 'frobnicate'"},
      {{"compile", "--line"}, 2, "scenario_tool compile: --line: 1 required FILE missing"},
      {{"plot", "--out", "x.svg", "extra"}, 2, "scenario_tool plot: unexpected argument 'extra'"},
      {{}, 2, "Usage: scenario_tool [OPTIONS] [SUBCOMMAND]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ToolRun run = run_process(folder, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE((run.out + run.err).find(c.text), std::string::npos) << run.out << run.err;
  }
}

TEST(ToolProcessTest, CompileDumpAndPlotAnAuthorsFolder) {
  TempFolder folder;
  // Both sources are written through crlf_lines, so the compile reads them with the line endings
  // that helper gives.
  write_bytes(folder / k_small_line, crlf_lines(small_line_source()));
  write_bytes(folder / k_small_train, crlf_lines(small_train_source()));

  ToolRun run = run_process(folder, {"compile", "--line", k_small_line, "--train", k_small_train,
                                     "--out", "built", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report.at("build_error"), 0);
  // The report lists the written binaries by name, in this order.
  EXPECT_EQ(report.at("written"),
            nlohmann::json({"Small_linea.dat", "Small_TX 1.sim", "Small_TX 1.dat"}));
  // After the compile, the folder holds only the two sources and the output folder. The tool
  // leaves nothing else beside them, since the captured output files are removed by run_process.
  EXPECT_EQ(folder_entries(folder.path()),
            (std::vector<std::string>{k_small_train, "Small_linea.txt", "built"}));

  run = run_process(folder, {"dump", "built/Small_TX 1.dat", "built/Small_TX 1.sim"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* fact : {"station marker  slot=3  \"GAMMA\"", "location board  slot=80",
                           "slowdown start  speed_kmh=60", "slot  2  station \"BETA\""}) {
    EXPECT_NE(run.out.find(fact), std::string::npos) << fact;
  }

  // The rows go to standard output, to be redirected into a file.
  run = run_process(folder, {"dump", "--csv", "built/Small_TX 1.dat"});
  ASSERT_EQ(run.status, 0) << run.err;
  // rfind with a start of 0 returns 0 only when the output begins with the CSV header.
  EXPECT_EQ(run.out.rfind("cell,position_m,kind,item,", 0), 0u) << run.out.substr(0, 100);
  // One header line plus 541 data rows, counted as newline characters.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + 541);

  run = run_process(folder, {"plot", "--dir", "built", "--out", "small.svg"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = read_bytes(folder / "small.svg");
  EXPECT_NE(svg.find(">GAMMA<"), std::string::npos);
  // xmllint --noout prints nothing and exits 0 only when the SVG parses as well-formed XML.
  EXPECT_EQ(std::system(("xmllint --noout " + quoted((folder / "small.svg").string())).c_str()), 0);
}

// Under a file size limit the tool reports the failed write (exit status 1, not a death by
// signal), and the earlier files in the output folder stay whole, with no temporary left.
TEST(ToolProcessTest, AFileSizeLimitIsReportedLikeAFailedWrite) {
  TempFolder folder;
  write_bytes(folder / k_small_line, crlf_lines(small_line_source()));
  write_bytes(folder / k_small_train, crlf_lines(small_train_source()));
  std::filesystem::create_directory(folder / "built");
  const std::vector<std::string> binaries = {"Small_linea.dat", "Small_TX 1.sim", "Small_TX 1.dat"};
  for (const std::string& name : binaries) {
    // Each earlier binary holds its own known text, so any partial or replaced write shows up when
    // it is read back.
    write_bytes(folder / "built" / name, "earlier " + name);
  }
  // Above the sources and the reports, below the profile file of any line.
  const ToolRun run = run_process(
      folder, {"compile", "--line", k_small_line, "--train", k_small_train, "--out", "built"},
      "ulimit -f 100 &&");
  EXPECT_EQ(run.status, 1) << run.err;
  // "File too large" is the system's message for a write past the size limit.
  EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
  for (const std::string& name : binaries) {
    EXPECT_EQ(read_bytes(folder / "built" / name), "earlier " + name);
  }
  std::vector<std::string> sorted = binaries;
  std::sort(sorted.begin(), sorted.end());
  // Comparing with the sorted names checks that exactly the three earlier files remain, with no
  // temporary beside them.
  EXPECT_EQ(folder_entries(folder / "built"), sorted);
}

TEST(ToolProcessTest, ColourOnlyOnATerminalOrWhenAsked) {
  TempFolder folder;
  std::vector<std::string> line = small_line_source();
  line[21] = "cartello_indicatore,  9750,   Citt\xC3\xA0";  // UTF-8: one warning
  write_bytes(folder / k_small_line, crlf_lines(line));
  write_bytes(folder / k_small_train, crlf_lines(small_train_source()));
  const std::vector<std::string> compile = {"compile",     "--line", k_small_line, "--train",
                                            k_small_train, "--out",  "built"};
  struct Case {
    const char* colour;
    bool escapes;
  };
  // An empty flag means no option is added. Standard error goes to a file, not a terminal, so the
  // default and auto both give no escapes; only always does.
  for (const Case c : {Case{"", false}, Case{"--color=auto", false}, Case{"--color=always", true},
                       Case{"--color=never", false}}) {
    SCOPED_TRACE(c.colour);
    std::vector<std::string> args = compile;
    if (*c.colour != '\0') {
      args.push_back(c.colour);
    }
    const ToolRun run = run_process(folder, args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("warning:"), std::string::npos) << run.err;
    // The escape character 0x1B opens every ANSI colour sequence, so its presence stands for
    // coloured output.
    EXPECT_EQ(run.err.find('\x1b') != std::string::npos, c.escapes) << run.err;
  }
}

}  // namespace
}  // namespace scenario::testing
