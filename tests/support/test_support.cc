/*
 * Filesystem helpers shared by the tests. `TempFolder` makes a uniquely named folder and removes
 * it with its contents when destroyed. The other helpers read and write files byte-exactly, join
 * lines with CR LF, and list a folder's entries in sorted order so they compare directly with
 * expected vectors.
 */
#include "support/test_support.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>
#include <unistd.h>

namespace scenario::testing {

TempFolder::TempFolder() {
  // The counter is shared by every `TempFolder` in the process. Together with the pid and a random
  // number it makes clashes rare, and the loop retries the ones that still happen.
  static std::atomic<int> counter{0};
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("scenario-test-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter++) + "-" + std::to_string(random() % 100000));
    // `create_directory` returns false when the path already exists, which triggers another try.
    // It throws on other errors.
    if (std::filesystem::create_directory(path_)) {
      break;
    }
  }
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The `error_code` overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ignored);
}

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  // Binary mode keeps the CR bytes, so tests see exactly what was written.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // `ASSERT_TRUE` in a void function ends only this function. The calling test goes on, with the
  // failure recorded.
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    // Every line, the last included, gets CR LF. An empty vector gives "".
    out += "\r\n";
  }
  return out;
}

std::vector<std::string> folder_entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration order is unspecified, so sorting makes the result comparable with fixed
  // lists such as `k_all_three`.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace scenario::testing
