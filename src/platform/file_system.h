#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

/// Receives a file's content piece by piece, so that a large file never has to be held whole.
class ByteOutput {
 public:
  /// Appends at the running position: where the last `write` ended, whatever `write_at` stored.
  virtual void write(std::string_view bytes) = 0;
  /// Stores at `offset` from the file's start, leaving the running position where it is; a part
  /// of the file between its end and `offset` reads as zeros until something is stored there.
  virtual void write_at(std::uint64_t offset, std::string_view bytes) = 0;

 protected:
  ~ByteOutput() = default;
};

/// A replacement of several files together that failed after some of them had taken their new
/// content, and whose earlier content could not all be put back: the folder may hold a mix.
class SetNotRestoredError : public FileError {
 public:
  using FileError::FileError;
};

/// One file of a set replaced together: its name and what writes its content.
struct FileToReplace {
  std::filesystem::path path;
  std::function<void(ByteOutput&)> produce;
};

/// The file operations the build needs. Every file the build touches goes through here, so
/// tests can point it at a temporary folder or make an operation fail on purpose.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// True when `path` names an existing ordinary file.
  virtual bool is_regular_file(const std::filesystem::path& path) = 0;

  /// The whole content of a source: a regular file (a link is followed) of at most 64 MiB;
  /// anything else is refused before a byte is read. Throws FileError.
  virtual std::string read_file(const std::filesystem::path& path) = 0;

  /// Replaces every file of the set or none: each is written to a temporary file beside it, and
  /// the temporaries take the files' names only when all of them are complete. On failure (also
  /// an exception from a `produce`) the temporaries are removed and every earlier file stays
  /// complete and untouched. Throws FileError (SetNotRestoredError when a failed rename could not
  /// be undone), or what a `produce` threw.
  virtual void replace_files_with(const std::vector<FileToReplace>& files) = 0;

  /// Replaces one file by one holding exactly what `produce` writes, as a set of one.
  void replace_file_with(const std::filesystem::path& path,
                         const std::function<void(ByteOutput&)>& produce) {
    replace_files_with({FileToReplace{path, produce}});
  }

  /// Replaces the file by one holding exactly `content`, as `replace_file_with` does.
  void replace_file(const std::filesystem::path& path, std::string_view content) {
    replace_file_with(path, [content](ByteOutput& out) { out.write(content); });
  }

  /// Deletes the file. Throws FileError (also when it does not exist).
  virtual void remove_file(const std::filesystem::path& path) = 0;
};

/// The name under which the earlier file at `path` is kept while a set of several files takes
/// its new names, so that a failed rename can put it back.
std::filesystem::path earlier_name(const std::filesystem::path& path);

/// The name of the temporary file that `replace_file` writes beside `path`. Fixed per target, so
/// a run that was killed leaves at most one behind, and the next replacement reuses it.
std::filesystem::path temporary_name(const std::filesystem::path& path);

}  // namespace scenario
