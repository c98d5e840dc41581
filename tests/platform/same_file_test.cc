#include "platform/same_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Names are compared as the file system sees them: another spelling, a link to the file or to
// its folder, and a hard link all name the same file; for names that do not exist yet the
// resolved paths decide.
TEST(SameFile, SeesThroughSpellingsAndLinks) {
  TempFolder folder;
  fs::create_directory(folder / "sub");
  testing::write_bytes(folder / "a", "a");
  testing::write_bytes(folder / "b", "b");
  fs::create_symlink(folder / "a", folder / "link-to-a");
  fs::create_hard_link(folder / "a", folder / "hard-a");
  fs::create_directory_symlink(folder / "sub", folder / "sub-link");
  const struct {
    fs::path first;
    fs::path second;
    bool same;
  } cases[] = {
      {folder / "a", folder / "a", true},
      {folder / "a", folder / "sub" / ".." / "a", true},
      {folder / "a", folder / "." / "a", true},
      {folder / "a", folder / "link-to-a", true},
      {folder / "a", folder / "hard-a", true},
      {folder / "a", folder / "b", false},
      {folder / "a", folder / "new", false},
      {folder / "new", folder / "sub" / ".." / "new", true},
      {folder / "sub" / "new", folder / "sub-link" / "new", true},
      {folder / "sub" / "new", folder / "sub" / "other", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first.string() + " | " + c.second.string());
    EXPECT_EQ(same_file(c.first, c.second), c.same);
    EXPECT_EQ(same_file(c.second, c.first), c.same);
  }
}

}  // namespace
}  // namespace scenario
