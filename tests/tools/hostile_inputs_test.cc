#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "support/test_support.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

namespace fs = std::filesystem;

/// A file of `bytes` bytes that takes no room on disk (all zeros).
void sparse_file(const fs::path& path, std::uint64_t bytes) {
  write_bytes(path, "");
  fs::resize_file(path, bytes);
}

// Files that no build can have made are refused by what they are or by their size before a
// byte is decoded: no hang on a FIFO or an endless device, no memory spent on a huge grid.
TEST(HostileInputsTest, DumpRefusesStreamsAndOversizedFilesBeforeDecoding) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "Fifo_HX 1.dat").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder / "Zero_HX 1.sim");
  fs::create_symlink("/dev/urandom", folder / "Random_linea.dat");
  // 43,000,000 cells: the cell and metre counts of a dump would pass 32 bits.
  sparse_file(folder / "Huge_HX 1.dat", std::uint64_t{43'000'000} * 15);
  // One cell more than the longest line (1,000,000 m) has, and exactly as many.
  sparse_file(folder / "Over_HX 1.dat", 20142 * 15);
  sparse_file(folder / "Longest_HX 1.dat", 20141 * 15);
  sparse_file(folder / "Over_linea.dat", 2 * 1'007'001 * 10 + 2);
  sparse_file(folder / "Over_HX 1.sim", 87 * (34 + 65535) + 1);
  // Empty elements of two bytes: small enough a file, but more metres than the longest line.
  sparse_file(folder / "Many_linea.dat", 2 * (2 * 1'007'001 + 2));
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"Fifo_HX 1.dat", "is a FIFO (a pipe), not a regular file"},
      {"Zero_HX 1.sim", "is a device, not a regular file"},
      {"Random_linea.dat", "is a device, not a regular file"},
      {"Huge_HX 1.dat",
       "is 645000000 bytes; a scenario's binary file (of a line of at most 1,000,000 m) is at "
       "most 20140020 bytes, so it is not read"},
      {"Over_linea.dat", "is 20140022 bytes; a scenario's binary file"},
      // Read, but refused by the size of its kind before it is decoded.
      {"Over_HX 1.dat",
       "not a valid grid file: grid file: 302130 bytes, but no grid file of a line of at most "
       "1,000,000 m has more than 302115"},
      {"Over_HX 1.sim",
       "not a valid scenario-table file: scenario-table file: 5704504 bytes, but no "
       "scenario-table file of a line of at most 1,000,000 m has more than 5704503"},
      {"Many_linea.dat",
       "not a valid profile file: profile file: more than 2014002 elements, but a line of at "
       "most 1,000,000 m has 2 x 1,007,001"},
      // Within the size, the content is looked at (and found wanting).
      {"Longest_HX 1.dat", "not a valid grid file: grid file: cell 1 must hold the format"},
  };
  for (const auto& c : cases) {
    for (const char* format : {"", "--json", "--csv"}) {
      SCOPED_TRACE(std::string(c.file) + " " + format);
      std::vector<std::string> args = {"dump", (folder / c.file).string()};
      if (*format != '\0') {
        args.push_back(format);
      }
      const auto start = std::chrono::steady_clock::now();
      const ToolRun run = run_tool(args);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
      EXPECT_EQ(run.status, 1);
      // Nothing of the file is shown; JSON lists it among the errors.
      EXPECT_EQ(run.out.find("\"cells\""), std::string::npos) << run.out.substr(0, 300);
      EXPECT_EQ(run.out.find("cell,"), std::string::npos) << run.out.substr(0, 300);
      EXPECT_NE(run.err.find(std::string(c.file) + ": " + c.message), std::string::npos) << run.err;
    }
  }
}

// A source that is a stream or far too big is refused, with the limit named, before the build
// starts: nothing is copied, nothing is written.
TEST(HostileInputsTest, CompileRefusesStreamsAndHugeSources) {
  TempFolder sources;
  TempFolder output;
  write_bytes(sources / k_small_train, crlf_lines(small_train_source()));
  ASSERT_EQ(::mkfifo((sources / "Fifo_linea.txt").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", sources / "Zero_linea.txt");
  sparse_file(sources / "Big_linea.txt", std::uint64_t{2} << 30);
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"Fifo_linea.txt", "is a FIFO (a pipe), not a regular file"},
      {"Zero_linea.txt", "is a device, not a regular file"},
      {"Big_linea.txt", "is 2147483648 bytes; a source is at most 64 MiB, so it is not read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto start = std::chrono::steady_clock::now();
    const ToolRun run = run_tool({"compile", "--line", (sources / c.line).string(), "--train",
                                  (sources / k_small_train).string(), "--scenario", "Small",
                                  "--train-code", "TX 1", "--out", (output / "bin").string()});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(std::string(c.line) + ": " + c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(output / "bin"));
  }
}

}  // namespace
}  // namespace scenario::testing
