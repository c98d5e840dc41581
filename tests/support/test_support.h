#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace scenario::testing {

/// A fresh, empty folder under the system's temporary folder, removed with everything in it at
/// the end of the test.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// The whole file as bytes; fails the test (and returns "") when it cannot be read.
std::string read_bytes(const std::filesystem::path& path);

/// Writes `bytes` to `path` exactly (creating or truncating it).
void write_bytes(const std::filesystem::path& path, const std::string& bytes);

/// Joins lines with CR LF after each one, as the program's text files are written.
std::string crlf_lines(const std::vector<std::string>& lines);

/// The names of the entries of `folder`, sorted.
std::vector<std::string> folder_entries(const std::filesystem::path& folder);

}  // namespace scenario::testing
