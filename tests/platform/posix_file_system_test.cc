// Replacing a file through a temporary that an attacker or a killed run may have left in the way.
#include "platform/posix_file_system.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;
using testing::folder_entries;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

// Whatever stands at NAME.tmp~ (a stale file, a link to a file outside, a dangling link, a FIFO
// that would block an open) is removed without being followed: the outside file keeps its bytes,
// the target becomes a regular file with the new content and no temporary is left.
TEST(PosixFileSystem, AStaleTemporaryIsNeverFollowedNorOpened) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& temp, const fs::path& outside)> plant;
  };
  const Case cases[] = {
      {"stale file", [](const fs::path& temp, const fs::path&) { write_bytes(temp, "cut"); }},
      {"link to a file outside",
       [](const fs::path& temp, const fs::path& outside) { fs::create_symlink(outside, temp); }},
      {"dangling link",
       [](const fs::path& temp, const fs::path& outside) {
         fs::create_symlink(outside.string() + ".missing", temp);
       }},
      {"FIFO",
       [](const fs::path& temp, const fs::path&) { ASSERT_EQ(::mkfifo(temp.c_str(), 0644), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    TempFolder elsewhere;
    const fs::path outside = elsewhere / "precious.txt";
    write_bytes(outside, "precious");
    const fs::path target = folder / "file.dat";
    write_bytes(target, "earlier");
    c.plant(temporary_name(target), outside);

    PosixFileSystem files;
    files.replace_file(target, "new content");

    EXPECT_EQ(read_bytes(outside), "precious");
    EXPECT_FALSE(fs::exists(fs::path(outside.string() + ".missing")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    EXPECT_EQ(read_bytes(target), "new content");
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"file.dat"});
  }
}

TEST(PosixFileSystem, ADirectoryInTheWayOfTheTemporaryIsAnErrorAndStays) {
  TempFolder folder;
  const fs::path target = folder / "file.dat";
  write_bytes(target, "earlier");
  fs::create_directory(temporary_name(target));
  write_bytes(temporary_name(target) / "inside", "kept");

  PosixFileSystem files;
  try {
    files.replace_file(target, "new content");
    ADD_FAILURE() << "a directory in the way was not reported";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), target);
    EXPECT_EQ(error.reason(), "a directory is in the way of the temporary file " +
                                  temporary_name(target).string() + " (remove it)");
  }
  EXPECT_EQ(read_bytes(target), "earlier");
  EXPECT_EQ(read_bytes(temporary_name(target) / "inside"), "kept");
}

// A link standing at the final name is replaced by the file; what it pointed to is not touched.
TEST(PosixFileSystem, TheFinalNameIsNeverLeftALink) {
  TempFolder folder;
  TempFolder elsewhere;
  const fs::path outside = elsewhere / "precious.txt";
  write_bytes(outside, "precious");
  const fs::path target = folder / "file.dat";
  fs::create_symlink(outside, target);

  PosixFileSystem files;
  files.replace_file(target, "new content");

  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
  EXPECT_EQ(read_bytes(target), "new content");
  EXPECT_EQ(read_bytes(outside), "precious");
}

}  // namespace
}  // namespace scenario
