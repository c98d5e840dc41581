#include "platform/checked_read.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "support/test_support.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

/// The reason a checked read gives for `path`, or "" when it reads the file.
std::string refusal(const fs::path& path, const ReadLimit& limit) {
  try {
    read_checked_file(path, limit);
    return "";
  } catch (const FileError& error) {
    return error.reason();
  }
}

// Nothing but a regular file is read, and nothing blocks: a FIFO without a writer, a device that
// never ends, a folder, and the same behind a symbolic link are refused before a byte is read.
TEST(CheckedRead, RefusesWhatIsNotARegularFileAtOnce) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder / "zero-link");
  fs::create_directory(folder / "sub");
  const struct {
    fs::path path;
    const char* reason;
  } cases[] = {
      {folder / "fifo", "is a FIFO (a pipe), not a regular file"},
      {"/dev/zero", "is a device, not a regular file"},
      {"/dev/urandom", "is a device, not a regular file"},
      {folder / "zero-link", "is a device, not a regular file"},
      {folder / "sub", "is a folder, not a file"},
      {folder / "missing", "cannot open: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(refusal(c.path, source_read_limit()).rfind(c.reason, 0), 0u)
        << refusal(c.path, source_read_limit());
  }
}

// A link the user gives to a regular file is followed; a file of exactly the limit is read whole.
TEST(CheckedRead, ReadsARegularFileUpToTheLimitThroughALink) {
  TempFolder folder;
  testing::write_bytes(folder / "ten", "0123456789");
  fs::create_symlink(folder / "ten", folder / "link");
  EXPECT_EQ(read_checked_file(folder / "link", {10, "a test file"}), "0123456789");
  EXPECT_EQ(refusal(folder / "ten", {9, "a test file"}),
            "is 10 bytes; a test file is at most 9 bytes, so it is not read");
}

// A sparse source of 64 MiB and one byte takes no disk and no time to make; it is refused by its
// size, with the limit named, before anything is read.
TEST(CheckedRead, RefusesASourceAboveSixtyFourMebibytesByItsSize) {
  TempFolder folder;
  const fs::path big = folder / "big_linea.txt";
  testing::write_bytes(big, "");
  fs::resize_file(big, k_source_byte_limit + 1);
  EXPECT_EQ(refusal(big, source_read_limit()),
            "is 67108865 bytes; a source is at most 64 MiB, so it is not read");
  fs::resize_file(big, std::uint64_t{2} << 30);
  try {
    real_file_system().read_file(big);
    ADD_FAILURE() << "a 2 GiB source was read";
  } catch (const FileError& error) {
    EXPECT_EQ(error.reason(), "is 2147483648 bytes; a source is at most 64 MiB, so it is not read");
  }
}

// A file whose size says nothing of its content (the system's own files show 0 bytes) is read
// at most one byte past the limit, which is what tells it is too long.
TEST(CheckedRead, StopsOneBytePastTheLimitWhenTheSizeIsUnknown) {
  ASSERT_EQ(fs::file_size("/proc/self/status"), 0u);
  EXPECT_EQ(refusal("/proc/self/status", {16, "a test file"}),
            "is more than 16 bytes; a test file is at most 16 bytes, so it is not read");
}

}  // namespace
}  // namespace scenario
