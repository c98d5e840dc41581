#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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
/// content, and whose earlier content could not all be put back: the folder holds a mix. The
/// reason names each file not put back, and where its earlier content is kept, if anywhere.
class SetNotRestoredError : public FileError {
 public:
  using FileError::FileError;
};

/// One file of a set replaced together: its name and what writes its content.
struct FileToReplace {
  std::filesystem::path path;
  std::function<void(ByteOutput&)> produce;
};

/// Keeps other runs from replacing some files for as long as it lives (see FileSystem::hold).
class FileHold {
 public:
  virtual ~FileHold() = default;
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
  /// the temporaries take the files' names only when all of them are complete. The set's files
  /// are held (`hold`) from before the first temporary to after the last rename, so that no
  /// other run replaces any of them meanwhile. A name where something other than a regular file
  /// stands (a folder, a FIFO, a device, a socket, a link to one) is refused before anything is
  /// written; a link to a regular file is replaced by the file. On failure (also an exception
  /// from a `produce`) the temporaries are removed and every earlier file stays complete and
  /// untouched. Throws FileError (SetNotRestoredError when a failed rename could not be undone),
  /// or what a `produce` threw.
  virtual void replace_files_with(const std::vector<FileToReplace>& files) = 0;

  /// Keeps every other run from replacing any of `paths` until the returned hold is destroyed,
  /// waiting a bounded time for a run that holds one of them. `replace_files_with` holds its own
  /// files; a caller that writes files and reads them back across several replacements (the
  /// program writes its sources, then reads and deletes them) holds all of their names, in one
  /// call, for all of it. Throws FileError naming the file and the process that holds it.
  virtual std::unique_ptr<FileHold> hold(const std::vector<std::filesystem::path>& paths) {
    static_cast<void>(paths);
    return std::make_unique<FileHold>();
  }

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

}  // namespace scenario
