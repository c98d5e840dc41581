// Runs the real scenario_builder as a process in an empty folder, as a user would.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace scenario {
namespace {

using testing::folder_entries;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

const std::vector<std::string> k_six_files = {
    "Velmara_Ostrina2_TX 2761.dat",
    "Velmara_Ostrina2_TX 2761.sim",
    "Velmara_Ostrina2_TX 2761_note.txt",
    "Velmara_Ostrina2_TX 2761_rallentamenti.txt",
    "Velmara_Ostrina2_TX 2761_scheda_treno.txt",
    "Velmara_Ostrina2_linea.dat",
};

struct RunResult {
  int status = -1;
  std::string output;  // standard output and standard error together
};

/// Copies the built program into `folder` and runs it there with no arguments, after the shell
/// commands `before` (such as a limit).
RunResult run_program_in(const std::filesystem::path& folder, const std::string& before = "") {
  const std::filesystem::path program = folder / "scenario_builder";
  if (!std::filesystem::exists(program)) {
    std::filesystem::copy_file(SCENARIO_BUILDER_PATH, program);
  }
  const std::string command =
      "cd '" + folder.string() + "' && " + before + " ./scenario_builder 2>&1";
  RunResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return result;
  }
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    result.output.append(buffer, n);
  }
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::map<std::string, std::string> contents_of(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : k_six_files) {
    files[name] = read_bytes(folder / name);
  }
  return files;
}

std::vector<std::string> with_program(std::vector<std::string> names) {
  names.push_back("scenario_builder");
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ProgramRun, LeavesExactlySixFilesOfTheStatedSizes) {
  TempFolder folder;
  const RunResult run = run_program_in(folder.path());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Attendere"), std::string::npos);
  EXPECT_EQ(folder_entries(folder.path()), with_program(k_six_files));
  EXPECT_EQ(std::filesystem::file_size(folder / "Velmara_Ostrina2_linea.dat"), 4959964u);
  EXPECT_EQ(std::filesystem::file_size(folder / "Velmara_Ostrina2_TX 2761.dat"), 74415u);
  const auto table_size = std::filesystem::file_size(folder / "Velmara_Ostrina2_TX 2761.sim");
  EXPECT_GT(table_size, 2958u);
}

TEST(ProgramRun, SecondRunReplacesFilesByteForByte) {
  TempFolder folder;
  ASSERT_EQ(run_program_in(folder.path()).status, 0);
  const auto first = contents_of(folder.path());
  // Make every file longer than it should be: a run must replace, never append or overlay.
  for (const auto& [name, bytes] : first) {
    write_bytes(folder / name, bytes + bytes + "trailing garbage");
  }
  const RunResult second = run_program_in(folder.path());
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(contents_of(folder.path()), first);
  EXPECT_EQ(folder_entries(folder.path()), with_program(k_six_files));
}

TEST(ProgramRun, AFileThatCannotBeWrittenFailsClearlyAndKeepsEarlierFiles) {
  TempFolder folder;
  ASSERT_EQ(run_program_in(folder.path()).status, 0);
  const auto before = contents_of(folder.path());
  // A folder standing where the grid file must go makes its replacement fail, even as root.
  const std::string grid = "Velmara_Ostrina2_TX 2761.dat";
  std::filesystem::remove(folder / grid);
  std::filesystem::create_directory(folder / grid);

  const RunResult run = run_program_in(folder.path());
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find(grid), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("; nothing was replaced: the earlier profile, table and grid files "
                            "stay as they were."),
            std::string::npos)
      << run.output;
  EXPECT_TRUE(std::filesystem::is_directory(folder / grid));
  for (const auto& [name, bytes] : before) {
    if (name != grid) {
      EXPECT_EQ(read_bytes(folder / name), bytes) << name;
    }
  }
  for (const std::string& name : folder_entries(folder.path())) {
    EXPECT_EQ(name.find(".tmp~"), std::string::npos) << "temporary file left: " << name;
  }
}

TEST(ProgramRun, AStatusLineNobodyReadsDoesNotStopTheBuild) {
  TempFolder reference;
  ASSERT_EQ(run_program_in(reference.path()).status, 0);
  const auto expected = contents_of(reference.path());

  // A pipe whose reading end is already closed, as in `scenario_builder | true`, and a closed
  // standard output: both once ended the program before it wrote a file.
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ::close(pipe_ends[0]);
  const std::string to_dead_pipe = ">&" + std::to_string(pipe_ends[1]);
  for (const std::string& redirect : {to_dead_pipe, std::string(">&-")}) {
    SCOPED_TRACE(redirect);
    TempFolder folder;
    std::filesystem::copy_file(SCENARIO_BUILDER_PATH, folder / "scenario_builder");
    const std::string command =
        "cd '" + folder.path().string() + "' && ./scenario_builder " + redirect + " 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(folder_entries(folder.path()), with_program(k_six_files));
    EXPECT_EQ(contents_of(folder.path()), expected);
  }
  ::close(pipe_ends[1]);
}

// A temporary and an earlier file's second name of a killed run beside each of the eight names
// the program writes, planted as links to a file outside the folder: they are removed, nothing
// outside is written and every name ends as a regular file.
TEST(ProgramRun, StaleTemporariesThatAreLinksAreNeverFollowed) {
  TempFolder folder;
  TempFolder outside;
  std::vector<std::string> names = k_six_files;
  names.push_back("Velmara_Ostrina2_linea.txt");
  names.push_back("Velmara_Ostrina2_TX 2761-.txt");
  for (const std::string& name : names) {
    write_bytes(outside / name, "precious " + name);
    for (const char* left : {".999999999-0000abcd.tmp~", ".999999999-0000abcd.old~"}) {
      std::filesystem::create_symlink(outside / name, folder / (name + left));
    }
  }

  const RunResult run = run_program_in(folder.path());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(folder_entries(folder.path()), with_program(k_six_files));
  for (const std::string& name : names) {
    EXPECT_EQ(read_bytes(outside / name), "precious " + name);
  }
  for (const std::string& name : k_six_files) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / name)))
        << name;
  }
}

// Under a file size limit the write that crosses it fails like any other: a message, exit
// status 1, the earlier binary files whole and no temporary left (not a death by signal).
TEST(ProgramRun, AFileSizeLimitIsReportedLikeAFailedWrite) {
  TempFolder folder;
  const std::vector<std::string> binaries = {
      "Velmara_Ostrina2_linea.dat", "Velmara_Ostrina2_TX 2761.sim", "Velmara_Ostrina2_TX 2761.dat"};
  for (const std::string& name : binaries) {
    write_bytes(folder / name, "earlier " + name);
  }
  // Far above the text files, far below the profile file's 4,959,964 bytes.
  const RunResult run = run_program_in(folder.path(), "ulimit -f 1000 &&");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("File too large"), std::string::npos) << run.output;
  for (const std::string& name : binaries) {
    EXPECT_EQ(read_bytes(folder / name), "earlier " + name);
  }
  for (const std::string& name : folder_entries(folder.path())) {
    EXPECT_EQ(name.find(".tmp~"), std::string::npos) << "temporary file left: " << name;
  }
}

}  // namespace
}  // namespace scenario
