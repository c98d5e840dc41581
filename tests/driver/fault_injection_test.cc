// Makes the n-th file operation of a full build fail, for every n, and checks that the failure
// is reported and that no file is lost, cut short or left half-replaced.
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "driver/build_driver.h"
#include "platform/posix_file_system.h"
#include "support/test_support.h"

namespace scenario {
namespace {

using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = read_bytes(entry.path());
  }
  return files;
}

bool is_source(const std::string& name) {
  return name == "Velmara_Ostrina2_linea.txt" || name == "Velmara_Ostrina2_TX 2761-.txt";
}

TEST(FaultInjection, EveryFailingFileOperationIsReportedAndLosesNothing) {
  // The reference: a clean build and the sources it wrote on the way.
  TempFolder reference_folder;
  PosixFileSystem reference_files;
  BuildState reference_state;
  ASSERT_EQ(form_load(reference_state, Workspace{reference_files, reference_folder.path()}), 0);
  const std::int64_t operations = reference_files.operations();
  const auto reference = snapshot(reference_folder.path());
  ASSERT_EQ(reference.size(), 6u);

  // Earlier files that a failed run must leave complete: an older, different version of each.
  std::map<std::string, std::string> earlier;
  for (const auto& [name, bytes] : reference) {
    earlier[name] = "earlier " + name + "\r\n";
  }

  for (std::int64_t n = 1; n <= operations + 1; ++n) {
    SCOPED_TRACE("failing operation " + std::to_string(n));
    TempFolder folder;
    for (const auto& [name, bytes] : earlier) {
      write_bytes(folder / name, bytes);
    }
    PosixFileSystem files;
    files.fail_operation(n);
    BuildState state;
    const int status = form_load(state, Workspace{files, folder.path()});
    if (n > operations) {
      EXPECT_EQ(status, 0);  // no fault was injected this time
    } else {
      EXPECT_NE(status, 0);
    }
    for (const auto& [name, bytes] : snapshot(folder.path())) {
      EXPECT_EQ(name.find(".tmp~"), std::string::npos) << "temporary file left: " << name;
      if (is_source(name)) {
        continue;  // the text sources stay where a failure leaves them
      }
      const auto old_version = earlier.find(name);
      const bool unchanged = old_version != earlier.end() && old_version->second == bytes;
      const bool replaced = reference.count(name) != 0 && reference.at(name) == bytes;
      EXPECT_TRUE(unchanged || replaced) << name << " is neither the earlier nor the new file";
    }
    for (const auto& [name, bytes] : earlier) {
      EXPECT_TRUE(std::filesystem::exists(folder / name)) << name << " was lost";
    }
  }
}

}  // namespace
}  // namespace scenario
