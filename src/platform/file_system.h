#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace scenario {

/// A file operation that failed: names the file and the system's reason.
class FileError : public std::runtime_error {
 public:
  FileError(const std::filesystem::path& path, const std::string& reason)
      : std::runtime_error(path.string() + ": " + reason), path_(path), reason_(reason) {}
  const std::filesystem::path& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::filesystem::path path_;
  std::string reason_;
};

/// The file operations the build needs. Every file the build touches goes through here, so
/// tests can point it at a temporary folder or make an operation fail on purpose.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// True when `path` names an existing ordinary file.
  virtual bool is_regular_file(const std::filesystem::path& path) = 0;

  /// The whole content of the file. Throws FileError.
  virtual std::string read_file(const std::filesystem::path& path) = 0;

  /// Replaces the file by one holding exactly `content`: written to a temporary file beside it,
  /// then renamed over it. On failure the earlier file stays complete and untouched and no
  /// temporary file is left. Throws FileError.
  virtual void replace_file(const std::filesystem::path& path, std::string_view content) = 0;

  /// Deletes the file. Throws FileError (also when it does not exist).
  virtual void remove_file(const std::filesystem::path& path) = 0;
};

/// The name of the temporary file that `replace_file` writes beside `path`. Fixed per target, so
/// a run that was killed leaves at most one behind, and the next replacement reuses it.
std::filesystem::path temporary_name(const std::filesystem::path& path);

}  // namespace scenario
